#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/art_nodes.h"
#include "engine/assets/art_rasterizer.h"
#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/pixel_buffer.h"

namespace engine {

// What a clip symbol (or a named group inside one) is made of, for checks
// and tools.
struct SymbolInfo {
  std::string name;  // the symbol, or "Symbol/child.path" for a child
  std::string file;  // relative to the art directory
  int totalFrames = 1;
  bool autoPlay = true;
  // Per frame (index 0 is frame 1): its label, "" when it has none.
  std::vector<std::string> frameLabels;
  // Per frame: the names of the named children the frame puts in the clip.
  std::vector<std::vector<std::string>> namedChildren;
  // The pixel size a bitmap symbol declares (0 x 0 when it declares none).
  int bitmapWidth = 0, bitmapHeight = 0;
  // Frame number of a label, 0 when there is none.
  int frameOf(std::string_view label) const;
};

// The game's art: clips and bitmaps by symbol name, from the SVG files of a
// directory (the convention is described in assets/README.md).
//
// Loading only parses the files, so start-up stays quick; a symbol's
// timeline is built the first time it is asked for and then shared by all
// its instances, and its art is drawn into pixels (by the rasteriser) the
// first time it is shown at a scale. A symbol the game asks for that the art
// does not have is a mistake in the game: it is reported on stderr and an
// empty clip stands in, so the game goes on.
class AssetLibrary {
 public:
  AssetLibrary();
  explicit AssetLibrary(const std::string& artDirectory);
  ~AssetLibrary();
  AssetLibrary(const AssetLibrary&) = delete;
  AssetLibrary& operator=(const AssetLibrary&) = delete;

  // Reads every .svg file below the directory (in name order). False when the
  // directory cannot be read; files that cannot be parsed are reported and
  // left out.
  bool load(const std::string& artDirectory);
  // One file's text, as if it had been read from `fileName` (tools, tests).
  bool addDocument(const std::string& fileName, const std::string& svgText);
  const std::string& directory() const;

  // How art becomes pixels; until one is set, art nodes have their boxes but
  // draw nothing.
  void setRasterizer(std::shared_ptr<ArtRasterizer> rasterizer);
  ArtCache& cache() const;

  bool has(std::string_view symbol) const;
  std::vector<std::string> symbols() const;  // sorted
  // A symbol's structure, or that of a named child inside it (a dotted path
  // such as "head.leftEye"); nothing when there is no such clip.
  std::optional<SymbolInfo> info(std::string_view symbol, std::string_view childPath = {}) const;

  std::shared_ptr<Clip> createClip(std::string_view symbol) const;
  // A fresh buffer of the bitmap symbol's declared size, its art drawn at
  // one unit per pixel.
  std::shared_ptr<PixelBuffer> createBitmapData(std::string_view symbol) const;

  // Checks what the game's code drives: the symbol exists, has at least
  // `frames` frames, every label (a label of the symbol, or "child.path:label"
  // for a label of a named child's timeline) and every named child path
  // (existing on some frame, "head.leftEye"). Each problem is written to
  // stderr; true when there is none.
  bool verify(std::string_view symbol, int frames, const std::vector<std::string>& labels,
              const std::vector<std::string>& childPaths) const;
  // Builds every symbol and returns every problem met so far: files that
  // could not be read and mistakes in the convention.
  std::vector<std::string> validate() const;
  std::vector<std::string> problems() const;

  // Draws, ahead of need, every piece of art the symbols show (their nested
  // symbols included) at a device scale; with a rasteriser that has workers
  // this happens off the frame loop.
  void prepare(const std::vector<std::string>& symbols, double scale) const;
  // Collects finished rasters (call once per frame).
  void poll() const;
  std::size_t pendingRasters() const;
  // Calls `handler` after each poll() that brought in art asked for before it
  // could be drawn (where art is drawn later, as the browser does), so whoever
  // copied art into a pixel buffer meanwhile can copy it again.
  [[nodiscard]] Subscription onArtArrived(std::function<void()> handler) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
