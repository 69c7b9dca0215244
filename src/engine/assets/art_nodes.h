#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/art_rasterizer.h"
#include "engine/display/clip.h"
#include "engine/display/raster_node.h"
#include "engine/display/shape.h"
#include "engine/display/text_field.h"

namespace engine {

// A drawing cut out of the art files: the SVG of one stretch of plain art
// (plus the style sheets and parts it uses), in the coordinates of the node
// that shows it. Pieces are shared by every instance and every frame that
// shows the same drawing.
struct ArtPiece {
  std::uint64_t serial = 0;
  std::string where;  // which symbol it comes from, for messages
  std::string body;   // everything inside the document's root element
  Rect bounds;        // what the drawing covers (it may be a little generous)
};

// The pixels of art pieces, made when first needed and kept per piece and
// scale, so a hundred giraffes share one raster of each part. Scales are
// rounded up to steps of an eighth of an octave: a node tweening its size
// does not make a new raster every frame, and art is never magnified by
// more than a step. Once a texture holds a raster, its pixels leave memory
// (the renderer releases them) and are drawn again only if a texture must be
// made again: a lost GL context, a recycled atlas page.
class ArtCache : public std::enable_shared_from_this<ArtCache> {
 public:
  // Room for a few screens of art drawn ahead at the biggest window this
  // game runs in (2560 x 1600); what is on show lives in textures.
  static constexpr std::size_t kDefaultBudget = std::size_t{48} << 20;

  struct Stats {
    std::size_t rasterized = 0;  // pieces drawn (at one scale each)
    std::size_t reused = 0;      // requests served from the cache
    std::size_t remade = 0;      // released rasters drawn again
    std::size_t entries = 0;
    std::size_t released = 0;  // rasters only a texture holds
    std::size_t bytes = 0;     // pixels in memory
  };

  void setRasterizer(std::shared_ptr<ArtRasterizer> rasterizer);
  ArtRasterizer* rasterizer() const { return rasterizer_.get(); }
  // The most pixel memory kept for rasters no texture holds yet (art asked
  // for ahead of need, or only ever hit-tested), the oldest going first.
  void setBudget(std::size_t bytes) { budget_ = bytes; }
  std::size_t budget() const { return budget_; }

  // The raster of a piece at a device scale: made now when the rasteriser
  // can, otherwise asked for and empty until a later poll() brings it.
  Raster raster(const std::shared_ptr<const ArtPiece>& piece, double scale);
  bool ready(const ArtPiece& piece, double scale) const;
  // Whether the piece has ink at a point of its own coordinates, by its 1x
  // raster; remembered as one bit a pixel, so hit tests never need pixels.
  bool inkAt(const std::shared_ptr<const ArtPiece>& piece, Point local);
  // Asks for a raster ahead of need (a worker may make it meanwhile).
  void prefetch(const std::shared_ptr<const ArtPiece>& piece, double scale);
  void poll();
  // The game's frames, which tell what is still on show.
  void nextFrame() { ++frame_; }
  std::size_t pending() const;
  // How many drawings asked for earlier have come in (through poll()), and
  // the count's step for drawings the cache hands out but does not keep.
  std::uint64_t arrivals() const { return arrivals_; }
  void countArrival() { ++arrivals_; }

  // Exactly `width` x `height` pixels of `area` of the piece, not cached
  // (bitmaps are made once by the library and copied).
  std::shared_ptr<PixelBuffer> render(const ArtPiece& piece, const Rect& area, int width,
                                      int height);

  // Lets the pixels render() made for the whole of a piece go once a texture
  // holds them, to be drawn again if wanted: bitmaps the library hands out.
  void letRemake(PixelBuffer& pixels, std::shared_ptr<const ArtPiece> piece);

  Stats stats() const;

  // The document handed to the rasteriser for a piece.
  static ArtRequest request(const ArtPiece& piece, const Rect& area, int width, int height);

 private:
  struct Key {
    std::uint64_t serial;
    int step;
    bool operator<(const Key& o) const {
      return serial != o.serial ? serial < o.serial : step < o.step;
    }
    bool operator!=(const Key& o) const { return serial != o.serial || step != o.step; }
  };
  struct InkMask {
    int width = 0, height = 0;
    std::vector<bool> inked;
  };
  struct Entry {
    std::shared_ptr<const ArtPiece> piece;  // to draw it again
    Rect area;
    std::shared_ptr<PixelBuffer> pixels;
    InkMask ink;  // made by the first hit test
    bool pending = false;
    std::uint64_t lastUse = 0;
    std::uint64_t lastFrame = 0;
  };
  Entry* start(const std::shared_ptr<const ArtPiece>& piece, double scale, bool now,
               bool* found = nullptr);
  // Where a raster asked for comes in: a new one, or released pixels drawn again.
  void arrive(const Key& key, std::shared_ptr<PixelBuffer> pixels);
  void keep(const Key& key, Entry& e, std::shared_ptr<PixelBuffer> pixels);
  // Draws a released raster again: now, or on a later poll().
  bool remake(const Key& key, PixelBuffer& buffer);
  void dropUnshownScales(std::uint64_t serial, const Entry& made);
  std::size_t residentBytes() const;
  void evict(const Key& justMade);

  std::shared_ptr<ArtRasterizer> rasterizer_;
  std::map<Key, Entry> entries_;
  std::size_t budget_ = kDefaultBudget;
  std::uint64_t clock_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t arrivals_ = 0;
  Stats stats_;
};

// The nodes the library makes remember which mask of their clip clips them,
// so the clip-path of the art becomes a real mask on whatever frame puts them
// side by side (and code moving them stays clipped).
class TimelineMasked {
 public:
  virtual ~TimelineMasked() = default;
  // The key of the mask placement beside this node that clips it ("": none).
  std::string maskKey;

 protected:
  void joinMask(Node& self);
};

// The mask made from a clip-path: a filled outline, never drawn itself.
class MaskShape : public Shape {
 public:
  explicit MaskShape(std::string key) : key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 protected:
  void onAdded() override;

 private:
  std::string key_;
};

// Plain art: SVG drawn as pixels at the scale it is shown at.
class ArtNode : public RasterNode, public TimelineMasked {
 public:
  ArtNode(std::shared_ptr<const ArtPiece> piece, std::shared_ptr<ArtCache> cache);
  const ArtPiece& piece() const { return *piece_; }

  Raster rasterAt(double scale) const override;
  Rect ownBounds() const override { return piece_->bounds; }
  // Where the drawing has any ink (by its 1x raster), or its box when the
  // rasteriser cannot say right away.
  bool hitsOwnContent(Point local) const override;
  // Shows a raster that arrived after it was first asked for.
  void advanceFrame() override;

 protected:
  void onAdded() override { joinMask(*this); }

 private:
  std::shared_ptr<const ArtPiece> piece_;
  std::shared_ptr<ArtCache> cache_;
  mutable double waitingScale_ = 0;  // a raster asked for and not there yet
};

// An invisible shape that takes the pointer.
class HitArea : public Shape, public TimelineMasked {
 protected:
  void onAdded() override { joinMask(*this); }
};

class ArtTextField : public TextField, public TimelineMasked {
 protected:
  void onAdded() override { joinMask(*this); }
};

// A clip made from a symbol (or from a named group inside one).
class SymbolClip : public Clip, public TimelineMasked {
 public:
  SymbolClip(std::shared_ptr<const Timeline> timeline, std::string symbol)
      : Clip(std::move(timeline)), symbol_(std::move(symbol)) {}
  const std::string& symbol() const { return symbol_; }

 protected:
  void onAdded() override { joinMask(*this); }

 private:
  std::string symbol_;
};

}  // namespace engine
