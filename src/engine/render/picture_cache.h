#pragma once

// What the renderer keeps between frames: shape rasters, bitmap textures,
// glyphs and tinted copies of bitmaps, in the atlas where they fit.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "engine/display/pixel_buffer.h"
#include "engine/display/shape.h"
#include "engine/render/atlas.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"

namespace engine::render {

// Either a slot of the atlas or, for big pictures, a texture of its own.
struct Picture {
  AtlasSlot slot;
  GlTexture own;
  RenderTarget ownTarget;  // filter pictures too big for the atlas
  int width = 0, height = 0;

  bool usable(Atlas& atlas) const;
  TexRef ref(const Atlas& atlas) const;
};

// What of a picture is worth drawing, in its texels.
struct Coverage {
  int width = 0, height = 0;
  IRect visible;        // anything above zero alpha
  bool opaque = false;  // no transparent texel
  // The largest wholly opaque rectangle, when it was looked for on upload.
  std::optional<IRect> interior;
};

class PictureCache {
 public:
  struct ShapeEntry {
    std::weak_ptr<const Node> owner;
    std::uint64_t version = 0;
    double scaleX = 0, scaleY = 0;
    Picture picture;
    int originX = 0, originY = 0;
    std::uint64_t lastUsed = 0;
  };
  struct BitmapEntry {
    std::weak_ptr<const PixelBuffer> owner;
    std::uint64_t version = 0;
    Picture picture;
    Coverage coverage;
    std::uint64_t lastUsed = 0;
  };
  struct GlyphEntry {
    // A picture, not just an atlas slot: a glyph first needed when every page
    // is taken this frame still draws, from a texture of its own.
    Picture picture;
    int left = 0, top = 0, width = 0, height = 0;
  };

  explicit PictureCache(std::shared_ptr<FontLibrary> fonts);
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // Every drawing (a frame of the stage, or a node into a buffer) is one
  // frame of the caches: what it uses stays, what it has not used for a
  // while goes.
  void beginFrame();
  // A frame of the stage, which is what a tint must hold for.
  void beginStageFrame();
  std::uint64_t frame() const { return frame_; }
  Atlas& atlas() { return atlas_; }
  const Atlas& atlas() const { return atlas_; }

  // The shape rasterised at sx x sy device pixels per unit, or null when it
  // draws nothing.
  ShapeEntry* shapeRaster(const Shape& shape, double sx, double sy, RenderStats& stats);
  BitmapEntry* bitmapTexture(const std::shared_ptr<PixelBuffer>& buffer);
  const GlyphEntry* glyph(bool bold, std::uint32_t index, double pixelSize, int shift);
  // The picture's tinted copy when the node's colour transform has held
  // long enough; `filtered` when the copy is to be sampled between texels
  // (scaled, turned or art drawn smooth).
  const AtlasSlot* tintedCopy(const Node& node, const std::shared_ptr<PixelBuffer>& buffer,
                              const ColorTransform& ct, bool filtered);
  // Stores an image as the picture, reusing its slot or texture when it can.
  void storePicture(Picture& picture, const Image& image, bool replicateEdges);
  // Drops entries whose owner is gone or that went unused for a while.
  void purge();

 private:
  // A bitmap's colours with a colour transform worked in, for tints that
  // stay put (hover and press tints hold for many frames): drawn by the
  // plain shader, which costs about half the offset shader per pixel.
  struct TintKey {
    std::uint64_t serial;
    std::uint64_t version;
    std::array<float, 6> transform;  // red, green, blue multipliers; offsets in 0..1
    bool operator<(const TintKey& o) const {
      return std::tie(serial, version, transform) < std::tie(o.serial, o.version, o.transform);
    }
  };
  struct TintEntry {
    std::weak_ptr<const PixelBuffer> owner;
    // None when the copy was made for filtered drawing and would not
    // filter true: it is remembered so as not to be made again each frame.
    AtlasSlot slot;
    // Filtering the copy shows what filtering the picture, then tinting
    // shows, within a step: few channels are cut at 0 or at their alpha
    // beside ones that are not.
    bool filtersExactly = false;
    long long texels = 0;
    std::uint64_t lastUsed = 0;
  };
  // Makes room within the copies' share of the atlas by forgetting the
  // copies used longest ago (their space goes back with their page);
  // false when what this frame uses already fills it.
  bool makeRoomForTint(long long texels);
  // The tint each picture node was last drawn with, and since when.
  struct TintHistory {
    std::weak_ptr<const Node> owner;
    TintKey key{};
    std::uint64_t since = 0, lastSeen = 0;
  };
  struct GlyphKey {
    std::uint32_t glyph;
    std::uint32_t size;  // quarter pixels
    std::uint8_t bold;
    std::uint8_t shift;  // quarter pixels
    bool operator<(const GlyphKey& o) const {
      return std::tie(glyph, size, bold, shift) < std::tie(o.glyph, o.size, o.bold, o.shift);
    }
  };

  Atlas atlas_;
  std::shared_ptr<FontLibrary> fonts_;
  std::unordered_map<const Node*, ShapeEntry> shapes_;
  std::unordered_map<const PixelBuffer*, BitmapEntry> bitmaps_;
  std::map<GlyphKey, GlyphEntry> glyphs_;
  std::map<TintKey, TintEntry> tints_;
  long long tintTexels_ = 0;  // of every copy in tints_
  std::unordered_map<const Node*, TintHistory> tintHistory_;
  std::uint64_t frame_ = 0;
  std::uint64_t stageFrames_ = 0;
  long long tintTexelsThisFrame_ = 0;
};

}  // namespace engine::render
