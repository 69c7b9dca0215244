/*
 * Packs images into shared texture pages, in horizontal shelves filled from left to right.
 * allocate tries the existing pages, then a new one, then wipes the page idle longest; upload or
 * bindForDrawing then fills the slot. Slots aren't tracked: a wipe changes the page's generation,
 * and valid() compares it with the slot's. Both allocate and valid stamp the page with the frame
 * set by beginFrame, which protects it from wiping until the frame number advances.
 */
#include "engine/render/atlas.h"

#include <algorithm>

namespace engine::render {

namespace {
constexpr int kWhiteBlock = 4;
}

std::unique_ptr<Atlas::Page> Atlas::newPage() {
  auto page = std::make_unique<Page>();
  page->texture = makeTexture(kPageSize, kPageSize);
  reset(*page);
  return page;
}

void Atlas::reset(Page& page) {
  page.shelves.clear();
  // A fresh number makes every slot handed out before the wipe fail valid().
  page.generation = nextGeneration_++;
  // The white block every page keeps in its corner for solid quads.
  page.bottom = kWhiteBlock;
  // This shelf starts at x = 4, so no later placement overwrites the white block.
  page.shelves.push_back({0, kWhiteBlock, kWhiteBlock});
  const std::vector<std::uint8_t> white(kWhiteBlock * kWhiteBlock * 4, 255);
  glBindTexture(GL_TEXTURE_2D, page.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteBlock, kWhiteBlock, GL_RGBA, GL_UNSIGNED_BYTE,
                  white.data());
}

std::optional<IRect> Atlas::place(Page& page, int w, int h) {
  // Shelves of similar height; a new shelf opens at the bottom.
  Shelf* best = nullptr;
  for (auto& s : page.shelves) {
    // Limits wasted height: for h = 20, shelves from 20 to 34 high qualify, and the lowest of them
    // wins.
    if (s.height >= h && s.height <= h + h / 2 + 4 && s.x + w <= kPageSize &&
        (!best || s.height < best->height))
      best = &s;
  }
  if (!best) {
    // Rounds up to a multiple of 4 so that near heights share shelves. An image of kMaxItem, 2040,
    // needs 2042 with its gutter and rounds to 2044; with the 4 white rows it exactly fills a
    // page.
    const int height = std::min(kPageSize, (h + 3) / 4 * 4);
    if (page.bottom + height > kPageSize) return std::nullopt;
    page.shelves.push_back({page.bottom, height, 0});
    page.bottom += height;
    best = &page.shelves.back();
  }
  const IRect r{best->x, best->y, w, h};
  best->x += w;
  return r;
}

std::optional<AtlasSlot> Atlas::allocate(int width, int height) {
  // One gutter pixel on each side; the slot's rect leaves it out again.
  const int w = width + 2, h = height + 2;
  if (width <= 0 || height <= 0 || w > kPageSize || h > kPageSize) return std::nullopt;
  auto fill = [&](int index) -> std::optional<AtlasSlot> {
    Page& page = *pages_[static_cast<std::size_t>(index)];
    auto r = place(page, w, h);
    if (!r) return std::nullopt;
    page.lastUsed = frame_;
    return AtlasSlot{index, page.generation, {r->x + 1, r->y + 1, width, height}};
  };
  for (int i = 0; i < pageCount(); ++i)
    if (auto slot = fill(i)) return slot;
  if (pageCount() < kMaxPages) {
    pages_.push_back(newPage());
    return fill(pageCount() - 1);
  }
  // Wipe the page unused for longest, if it is not needed for this frame.
  int oldest = -1;
  for (int i = 0; i < pageCount(); ++i) {
    const Page& p = *pages_[static_cast<std::size_t>(i)];
    // Pages stamped this frame are spared, since quads already queued may still sample them.
    if (p.lastUsed < frame_ &&
        (oldest < 0 || p.lastUsed < pages_[static_cast<std::size_t>(oldest)]->lastUsed))
      oldest = i;
  }
  if (oldest < 0) return std::nullopt;
  reset(*pages_[static_cast<std::size_t>(oldest)]);
  return fill(oldest);
}

bool Atlas::valid(const AtlasSlot& slot) {
  if (slot.page < 0 || slot.page >= pageCount()) return false;
  Page& page = *pages_[static_cast<std::size_t>(slot.page)];
  if (page.generation != slot.generation) return false;
  // Check a cached slot here before drawing from it; otherwise a later allocate in the same frame
  // could wipe its page.
  page.lastUsed = frame_;
  return true;
}

// The image must have the size given to allocate, because the upload area comes from the image and
// only the position from the slot.
void Atlas::upload(const AtlasSlot& slot, const Image& image, bool replicateEdges) {
  const int w = image.width + 2, h = image.height + 2;
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y) {
    int sy = y - 1;
    if (sy < 0 || sy >= image.height) {
      if (!replicateEdges) continue;
      // Gutter rows reuse the nearest image row, so the corners get replicated too.
      sy = std::clamp(sy, 0, image.height - 1);
    }
    const std::uint8_t* src = image.rgba.data() + static_cast<std::size_t>(sy) * image.width * 4;
    std::uint8_t* dst = padded.data() + static_cast<std::size_t>(y) * w * 4;
    std::copy(src, src + image.width * 4, dst + 4);
    if (replicateEdges) {
      std::copy(src, src + 4, dst);
      std::copy(src + (image.width - 1) * 4, src + image.width * 4, dst + (w - 1) * 4);
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture(slot.page));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, slot.rect.x - 1, slot.rect.y - 1, w, h, GL_RGBA,
                  GL_UNSIGNED_BYTE, padded.data());
}

void Atlas::bindForDrawing(const AtlasSlot& slot) {
  Page& page = *pages_[static_cast<std::size_t>(slot.page)];
  // Created on first use and kept across wipes, which rewrite the same texture.
  if (!page.framebuffer) {
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    page.framebuffer = GlFramebuffer(fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page.texture.get(),
                           0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, page.framebuffer.get());
}

}  // namespace engine::render
