#include "engine/render/picture_cache.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/render/opaque_interior.h"
#include "engine/render/rasterizer.h"

namespace engine::render {

bool Picture::usable(Atlas& atlas) const {
  if (own || ownTarget.texture) return true;
  return slot.page >= 0 && atlas.valid(slot);
}

TexRef Picture::ref(const Atlas& atlas) const {
  if (own) return {own.get(), 0, 0, 1, 1, false};
  if (ownTarget.texture) {
    return {ownTarget.texture.get(),
            0,
            0,
            static_cast<float>(width) / ownTarget.width,
            static_cast<float>(height) / ownTarget.height,
            false};
  }
  return atlasRef(atlas, slot);
}

PictureCache::PictureCache(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {
  // The first page exists from the start: solid quads sample its white corner.
  if (auto slot = atlas_.allocate(1, 1)) atlas_.upload(*slot, Image(1, 1), false);
}

void PictureCache::beginFrame() {
  ++frame_;
  atlas_.beginFrame(frame_);
}

void PictureCache::beginStageFrame() {
  ++stageFrames_;
  tintTexelsThisFrame_ = 0;
}

void PictureCache::storePicture(Picture& picture, const Image& image, bool replicateEdges) {
  const bool sameSize = picture.width == image.width && picture.height == image.height;
  picture.width = image.width;
  picture.height = image.height;
  picture.ownTarget = {};
  if (image.width > Atlas::kMaxItem || image.height > Atlas::kMaxItem) {
    picture.slot = {};
    if (picture.own && sameSize) {
      glBindTexture(GL_TEXTURE_2D, picture.own.get());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.rgba.data());
    } else {
      picture.own = makeTexture(image.width, image.height, image.rgba.data());
    }
    return;
  }
  picture.own.reset();
  if (!(sameSize && picture.slot.page >= 0 && atlas_.valid(picture.slot))) {
    auto slot = atlas_.allocate(image.width, image.height);
    if (!slot) {
      // Every page is needed for this frame: this picture gets its own.
      picture.slot = {};
      picture.own = makeTexture(image.width, image.height, image.rgba.data());
      return;
    }
    picture.slot = *slot;
  }
  atlas_.upload(picture.slot, image, replicateEdges);
}

PictureCache::ShapeEntry* PictureCache::shapeRaster(const Shape& shape, double sx, double sy,
                                                    RenderStats& stats) {
  ShapeEntry& e = shapes_[&shape];
  const auto self = shape.weak_from_this();
  const bool sameOwner = !e.owner.expired() && e.owner.lock().get() == &shape;
  if (sameOwner && e.version == shape.contentVersion() && e.scaleX == sx && e.scaleY == sy &&
      e.picture.usable(atlas_)) {
    e.lastUsed = frame_;
    return &e;
  }
  ShapeRaster raster = rasterizeGraphics(shape.graphics(), sx, sy);
  ++stats.rasterizedShapes;
  if (raster.image.empty()) {
    shapes_.erase(&shape);
    return nullptr;
  }
  e.owner = self;
  e.version = shape.contentVersion();
  e.scaleX = sx;
  e.scaleY = sy;
  e.originX = raster.originX;
  e.originY = raster.originY;
  e.lastUsed = frame_;
  storePicture(e.picture, raster.image, false);
  return &e;
}

PictureCache::BitmapEntry* PictureCache::bitmapTexture(const std::shared_ptr<PixelBuffer>& buffer) {
  BitmapEntry& e = bitmaps_[buffer.get()];
  const bool sameOwner = !e.owner.expired() && e.owner.lock() == buffer;
  if (sameOwner && e.version == buffer->version() && e.picture.usable(atlas_)) {
    e.lastUsed = frame_;
    return &e;
  }
  // Released pixels (art a texture held) are drawn again; a browser brings
  // them on a later frame, and the node shows nothing until then.
  if (!buffer->restorePixels()) return nullptr;
  const Image image = imageFromBuffer(*buffer);
  e.owner = buffer;
  e.version = buffer->version();
  e.lastUsed = frame_;
  const bool opaque =
      !buffer->transparent() || std::all_of(buffer->pixels().begin(), buffer->pixels().end(),
                                            [](std::uint32_t p) { return p >= 0xFF000000u; });
  const IRect full{0, 0, image.width, image.height};
  e.coverage = {image.width, image.height, opaque ? full : visibleBounds(image), opaque, {}};
  // Pixels about to leave memory are searched for the part that hides what
  // lies under them now, while they are here: a later search would have to
  // draw them again.
  const bool big =
      static_cast<long long>(image.width) * image.height >= OpaqueInteriors::kLeastTexels;
  if (!opaque && big && buffer->releasable()) e.coverage.interior = largestOpaqueRect(*buffer);
  storePicture(e.picture, image, true);
  // What can be remade need not stay in memory beside its texture.
  buffer->releasePixels();
  return &e;
}

const PictureCache::GlyphEntry* PictureCache::glyph(bool bold, std::uint32_t index,
                                                    double pixelSize, int shift) {
  const GlyphKey key{index, static_cast<std::uint32_t>(std::lround(pixelSize * 4)),
                     static_cast<std::uint8_t>(bold), static_cast<std::uint8_t>(shift)};
  auto it = glyphs_.find(key);
  if (it != glyphs_.end() && it->second.picture.usable(atlas_)) return &it->second;
  const auto bitmap = fonts_->renderGlyph(bold, index, pixelSize, shift / 4.0);
  if (bitmap.image.empty()) return nullptr;
  GlyphEntry& e = glyphs_[key];
  e.left = bitmap.left;
  e.top = bitmap.top;
  e.width = bitmap.image.width;
  e.height = bitmap.image.height;
  storePicture(e.picture, bitmap.image, false);
  return &e;
}

namespace {

// A picture's texels with a colour transform worked in, and whether
// filtering them shows what filtering the picture, then tinting shows.
// Tinting is linear in the premultiplied texel until a channel is cut at 0
// or at its alpha, so the two differ only where a sample blends cut texels
// with kept ones: by no more than the lesser of how far the cut ones went
// past the limit and how far the kept ones stayed from it.
struct TintedTexels {
  Image image;
  bool filtersExactly = true;
};

// A blend of a two-by-two block of tinted channels, each with its alpha:
// how far the copy's blend may be from the shader's, in 1/255.
float blendError(const float (&tinted)[4], const float (&alpha)[4]) {
  float pastZero = 0, aboveZero = 0, pastAlpha = 0, belowAlpha = 0;
  for (int i = 0; i < 4; ++i) {
    pastZero = std::max(pastZero, -tinted[i]);
    aboveZero = std::max(aboveZero, tinted[i]);
    pastAlpha = std::max(pastAlpha, tinted[i] - alpha[i]);
    belowAlpha = std::max(belowAlpha, alpha[i] - tinted[i]);
  }
  return std::min(pastZero, aboveZero) + std::min(pastAlpha, belowAlpha);
}

TintedTexels tintTexels(const PixelBuffer& buffer, const std::array<float, 6>& transform) {
  const int w = buffer.width(), h = buffer.height();
  TintedTexels result{Image(w, h), true};
  const bool transparent = buffer.transparent();
  const float mul[3] = {transform[0], transform[1], transform[2]};
  const float off[3] = {transform[3] * 255, transform[4] * 255, transform[5] * 255};
  // The golden pictures' threshold is a few steps; blends stay within one.
  constexpr float kBlendTolerance = 1.0f;
  // Unclamped tinted channels and alpha of this row and the one above.
  const auto rowSize = static_cast<std::size_t>(w) * 4;
  std::vector<float> rows(rowSize * 2);
  const std::vector<std::uint32_t>& pixels = buffer.pixels();
  std::uint8_t* out = result.image.rgba.data();
  for (int y = 0; y < h; ++y) {
    float* row = rows.data() + rowSize * static_cast<std::size_t>(y % 2);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = pixels[static_cast<std::size_t>(y) * w + x];
      const std::uint32_t a = transparent ? v >> 24 : 255;
      const auto alpha = static_cast<float>(a);
      float* texel = row + static_cast<std::size_t>(x) * 4;
      for (int c = 0; c < 3; ++c) {
        // As the shader does it, on the premultiplied texel, so the copy
        // matches what the first frames showed.
        const std::uint32_t straight = (v >> (16 - 8 * c)) & 0xFF;
        const auto premultiplied = static_cast<float>((straight * a + 127) / 255);
        texel[c] = premultiplied * mul[c] + off[c] * alpha / 255.0f;
        out[c] = static_cast<std::uint8_t>(std::clamp(texel[c], 0.0f, alpha) + 0.5f);
      }
      texel[3] = alpha;
      out[3] = static_cast<std::uint8_t>(a);
      out += 4;
    }
    // Edges are repeated around the picture, so edge texels blend only with
    // their neighbours inside.
    const float* above = rows.data() + rowSize * static_cast<std::size_t>(std::max(y - 1, 0) % 2);
    for (int x = 0; x < w && result.filtersExactly; ++x) {
      const std::size_t left = static_cast<std::size_t>(x) * 4;
      const std::size_t right = static_cast<std::size_t>(std::min(x + 1, w - 1)) * 4;
      const float alpha[4] = {above[left + 3], above[right + 3], row[left + 3], row[right + 3]};
      for (int c = 0; c < 3 && result.filtersExactly; ++c) {
        const float tinted[4] = {above[left + c], above[right + c], row[left + c], row[right + c]};
        result.filtersExactly = blendError(tinted, alpha) <= kBlendTolerance;
      }
    }
  }
  return result;
}

}  // namespace

const AtlasSlot* PictureCache::tintedCopy(const Node& node,
                                          const std::shared_ptr<PixelBuffer>& buffer,
                                          const ColorTransform& ct, bool filtered) {
  // Only colour transforms the offset shader would draw: the alpha
  // multiplier stays out of the copy, so a fade does not make new copies.
  // (That shader keeps clear texels clear, so no offset lights them up.)
  if (colorSetup(ct, kWhite).program != Program::Offset) return nullptr;
  if (buffer->width() > Atlas::kMaxItem || buffer->height() > Atlas::kMaxItem) return nullptr;
  const TintKey key{
      buffer->serial(),
      buffer->version(),
      {static_cast<float>(ct.redMultiplier), static_cast<float>(ct.greenMultiplier),
       static_cast<float>(ct.blueMultiplier), static_cast<float>(ct.redOffset / 255),
       static_cast<float>(ct.greenOffset / 255), static_cast<float>(ct.blueOffset / 255)}};
  TintHistory& h = tintHistory_[&node];
  const bool sameOwner = !h.owner.expired() && h.owner.lock().get() == &node;
  const bool held = sameOwner && !(h.key < key) && !(key < h.key) && h.lastSeen + 1 >= stageFrames_;
  if (!held) {
    h.owner = node.weak_from_this();
    h.key = key;
    h.since = stageFrames_;
  }
  h.lastSeen = stageFrames_;
  auto it = tints_.find(key);
  if (it != tints_.end() && !it->second.owner.expired()) {
    TintEntry& e = it->second;
    if (filtered && !e.filtersExactly) {
      e.lastUsed = frame_;
      return nullptr;
    }
    if (e.slot.page >= 0 && atlas_.valid(e.slot)) {
      e.lastUsed = frame_;
      return &e.slot;
    }
  }
  // A tint that changes every frame (a tween) stays on the shader: copies
  // are made for tints that held a few frames, and only so many texels a
  // frame, so a screen full of new tints never stalls one frame.
  constexpr std::uint64_t kHoldFrames = 2;
  constexpr long long kTexelsPerFrame = 1 << 20;
  const long long texels = static_cast<long long>(buffer->width()) * buffer->height();
  if (stageFrames_ - h.since < kHoldFrames ||
      (tintTexelsThisFrame_ > 0 && tintTexelsThisFrame_ + texels > kTexelsPerFrame))
    return nullptr;
  tintTexelsThisFrame_ += texels;
  // Pixels a texture held (art) are drawn again for the copy, then let go
  // again: the copy's texels live in the atlas only.
  const bool wasReleased = buffer->released();
  if (!buffer->restorePixels()) return nullptr;
  const TintedTexels tinted = tintTexels(*buffer, key.transform);
  if (wasReleased) buffer->releasePixels();
  if (it != tints_.end()) {
    tintTexels_ -= it->second.texels;
    tints_.erase(it);
  }
  TintEntry made;
  made.owner = buffer;
  made.filtersExactly = tinted.filtersExactly;
  made.lastUsed = frame_;
  if (filtered && !tinted.filtersExactly) {
    // Remembered without texels, so the picture is not tinted again for
    // nothing on every frame.
    tints_.emplace(key, made);
    return nullptr;
  }
  if (!makeRoomForTint(texels)) return nullptr;
  auto slot = atlas_.allocate(buffer->width(), buffer->height());
  if (!slot) return nullptr;  // the atlas is full this frame: the shader does it
  atlas_.upload(*slot, tinted.image, true);
  made.slot = *slot;
  made.texels = texels;
  tintTexels_ += texels;
  return &tints_.emplace(key, made).first->second.slot;
}

bool PictureCache::makeRoomForTint(long long texels) {
  // Half the atlas: the rest stays for shapes, glyphs and pictures.
  constexpr long long kTintTexels =
      static_cast<long long>(Atlas::kPageSize) * Atlas::kPageSize * Atlas::kMaxPages / 2;
  while (tintTexels_ + texels > kTintTexels) {
    auto oldest = tints_.end();
    for (auto it = tints_.begin(); it != tints_.end(); ++it)
      if (it->second.texels > 0 &&
          (oldest == tints_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest == tints_.end() || oldest->second.lastUsed >= frame_) return false;
    tintTexels_ -= oldest->second.texels;
    tints_.erase(oldest);
  }
  return true;
}

namespace {

// Drops the entries whose owner is gone or that were last used before `stale`.
template <typename Map, typename LastUsed>
void dropStale(Map& map, std::uint64_t stale, LastUsed lastUsed) {
  for (auto it = map.begin(); it != map.end();)
    it = it->second.owner.expired() || lastUsed(it->second) < stale ? map.erase(it) : std::next(it);
}

}  // namespace

void PictureCache::purge() {
  const std::uint64_t stale = frame_ > 300 ? frame_ - 300 : 0;
  const auto lastUsed = [](const auto& e) { return e.lastUsed; };
  dropStale(shapes_, stale, lastUsed);
  dropStale(bitmaps_, stale, lastUsed);
  dropStale(tints_, stale, lastUsed);
  tintTexels_ = 0;
  for (const auto& [key, entry] : tints_) tintTexels_ += entry.texels;
  const std::uint64_t staleStage = stageFrames_ > 300 ? stageFrames_ - 300 : 0;
  dropStale(tintHistory_, staleStage, [](const TintHistory& h) { return h.lastSeen; });
}

}  // namespace engine::render
