#include "engine/render/picture_cache.h"

#include <algorithm>
#include <iterator>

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

const AtlasSlot* PictureCache::tintedCopy(const Bitmap& bitmap,
                                          const std::shared_ptr<PixelBuffer>& buffer,
                                          const ColorTransform& ct) {
  // Only colour transforms the offset shader would draw: the alpha
  // multiplier stays out of the copy, so a fade does not make new copies.
  if (colorSetup(ct, kWhite).program != Program::Offset) return nullptr;
  if (buffer->width() > Atlas::kMaxItem || buffer->height() > Atlas::kMaxItem) return nullptr;
  const TintKey key{
      buffer.get(),
      buffer->version(),
      {static_cast<float>(ct.redMultiplier), static_cast<float>(ct.greenMultiplier),
       static_cast<float>(ct.blueMultiplier), static_cast<float>(ct.redOffset / 255),
       static_cast<float>(ct.greenOffset / 255), static_cast<float>(ct.blueOffset / 255)}};
  TintHistory& h = tintHistory_[&bitmap];
  const bool sameOwner = !h.owner.expired() && h.owner.lock().get() == &bitmap;
  const bool held = sameOwner && !(h.key < key) && !(key < h.key) && h.lastSeen + 1 >= stageFrames_;
  if (!held) {
    h.owner = bitmap.weak_from_this();
    h.key = key;
    h.since = stageFrames_;
  }
  h.lastSeen = stageFrames_;
  auto it = tints_.find(key);
  if (it != tints_.end() && !it->second.owner.expired() && atlas_.valid(it->second.slot)) {
    it->second.lastUsed = frame_;
    return &it->second.slot;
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
  auto slot = atlas_.allocate(buffer->width(), buffer->height());
  if (!slot) return nullptr;  // the atlas is full this frame: the shader does it
  tintTexelsThisFrame_ += texels;
  // Pixels a texture held are drawn again for the copy, then let go again.
  const bool wasReleased = buffer->released();
  if (!buffer->restorePixels()) return nullptr;
  Image image(buffer->width(), buffer->height());
  const bool transparent = buffer->transparent();
  const float mul[3] = {key.transform[0], key.transform[1], key.transform[2]};
  const float off[3] = {key.transform[3] * 255, key.transform[4] * 255, key.transform[5] * 255};
  std::uint8_t* out = image.rgba.data();
  for (const std::uint32_t v : buffer->pixels()) {
    const std::uint32_t a = transparent ? v >> 24 : 255;
    for (int c = 0; c < 3; ++c) {
      // As the shader does it, on the premultiplied texel, so the copy
      // matches what the first frames showed.
      const std::uint32_t straight = (v >> (16 - 8 * c)) & 0xFF;
      const float premultiplied = static_cast<float>((straight * a + 127) / 255);
      const float alpha = static_cast<float>(a);
      const float tinted =
          std::clamp(premultiplied * mul[c] + off[c] * alpha / 255.0f, 0.0f, alpha);
      out[c] = static_cast<std::uint8_t>(tinted + 0.5f);
    }
    out[3] = static_cast<std::uint8_t>(a);
    out += 4;
  }
  if (wasReleased) buffer->releasePixels();
  atlas_.upload(*slot, image, true);
  TintEntry& entry = tints_[key];
  entry.owner = buffer;
  entry.slot = *slot;
  entry.lastUsed = frame_;
  return &entry.slot;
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
  const std::uint64_t staleStage = stageFrames_ > 300 ? stageFrames_ - 300 : 0;
  dropStale(tintHistory_, staleStage, [](const TintHistory& h) { return h.lastSeen; });
}

}  // namespace engine::render
