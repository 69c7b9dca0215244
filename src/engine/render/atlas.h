#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/image.h"

namespace engine::render {

// Where an image lives in the atlas. `rect` is the image itself; a one-pixel
// gutter around it belongs to it too, so bilinear sampling never bleeds.
struct AtlasSlot {
  int page = -1;
  std::uint64_t generation = 0;
  IRect rect;
};

// Pages of shared textures holding shape rasters, glyphs, small bitmaps and
// filter results, so that most of a frame draws from one texture in few
// batches. A full page not used in the current frame is wiped and refilled;
// whatever lived there is re-rasterised when next needed.
class Atlas {
 public:
  static constexpr int kPageSize = 2048;
  static constexpr int kMaxPages = 4;
  // Images larger than this get textures of their own.
  static constexpr int kMaxItem = 2040;

  Atlas() = default;
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  void beginFrame(std::uint64_t frame) { frame_ = frame; }
  // Room for a width x height image (plus its gutter), or nothing when every
  // page is in use this frame.
  std::optional<AtlasSlot> allocate(int width, int height);
  // Whether the slot still holds what was put there; marks its page in use.
  bool valid(const AtlasSlot& slot);
  // Uploads an image into its slot, clearing the gutter; `replicateEdges`
  // repeats the border pixels into the gutter (bitmaps, whose edges should
  // stay sharp) instead of leaving it transparent.
  void upload(const AtlasSlot& slot, const Image& image, bool replicateEdges);
  // Binds the page as the framebuffer, for rendering straight into a slot.
  void bindForDrawing(const AtlasSlot& slot);

  GLuint texture(int page) const { return pages_[static_cast<std::size_t>(page)]->texture.get(); }
  // A white texel of the page, for solid-colour quads.
  static constexpr float kWhiteU = 2.0f / kPageSize, kWhiteV = 2.0f / kPageSize;
  int pageCount() const { return static_cast<int>(pages_.size()); }

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    GlTexture texture;
    GlFramebuffer framebuffer;
    std::vector<Shelf> shelves;
    int bottom = 0;
    std::uint64_t generation = 0;
    std::uint64_t lastUsed = 0;
  };
  std::optional<IRect> place(Page& page, int w, int h);
  void reset(Page& page);
  std::unique_ptr<Page> newPage();

  std::vector<std::unique_ptr<Page>> pages_;
  std::uint64_t frame_ = 0;
  std::uint64_t nextGeneration_ = 1;
};

}  // namespace engine::render
