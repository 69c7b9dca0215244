#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/node.h"

namespace engine {

// A picture in memory: straight (not premultiplied) 0xAARRGGBB pixels.
// An opaque buffer ignores alpha: every pixel it holds is fully opaque.
class PixelBuffer {
 public:
  PixelBuffer(int width, int height, bool transparent = true, std::uint32_t fill = 0xFFFFFFFF);

  int width() const { return width_; }
  int height() const { return height_; }
  bool transparent() const { return transparent_; }
  Rect rect() const { return {0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }

  std::uint32_t getPixel32(int x, int y) const;
  void setPixel32(int x, int y, std::uint32_t argb);
  void fillRect(const Rect& area, std::uint32_t argb);
  // Copies the pixels of `source` within `sourceRect` to `dest`, alpha
  // included; parts outside either buffer are skipped.
  void copyPixels(const PixelBuffer& source, const Rect& sourceRect, Point dest);
  // Draws a node (and its children) into this buffer through `matrix`,
  // blending over what is there. Needs a renderer (see setNodeDrawer).
  void draw(const Node& node, const Matrix& matrix = Matrix{});
  void dispose();
  bool disposed() const { return disposed_; }

  // Pixels that can be made again (the art's rasters and bitmaps, tens of
  // megabytes of them) need not stay in memory once a texture holds them.
  // `remake` brings released pixels back: at once through refill(),
  // returning true, or later when it cannot draw on the spot (a browser
  // draws art asynchronously). A buffer written to keeps its pixels.
  using Remake = std::function<bool(PixelBuffer&)>;
  void setRemake(Remake remake) { remake_ = std::move(remake); }
  // Lets the pixels go, keeping size and version, if they can be remade.
  void releasePixels();
  bool released() const { return released_; }
  // Whether releasePixels() would let the pixels go.
  bool releasable() const { return remake_ && !released_ && !disposed_; }
  // Brings released pixels back; false while they are still to come.
  bool restorePixels() const;
  // The pixels a release let go, as they were: the version stays.
  void refill(std::vector<std::uint32_t> pixels);

  // Released pixels are remade on the way; empty while they are still to come.
  const std::vector<std::uint32_t>& pixels() const {
    restorePixels();
    return pixels_;
  }
  std::vector<std::uint32_t>& mutablePixels() {
    restoreForWriting();
    ++version_;
    return pixels_;
  }
  // Bumped at every change, so uploaded textures refresh.
  std::uint64_t version() const { return version_; }
  // Which buffer this is, never given to another one (even one made where a
  // gone one was): with the version, it names these pixels exactly.
  std::uint64_t serial() const { return serial_.value; }

  // The renderer installs how nodes are drawn into buffers.
  using NodeDrawer = std::function<void(PixelBuffer&, const Node&, const Matrix&)>;
  static void setNodeDrawer(NodeDrawer drawer);

 private:
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Whether the pixels are in memory, remade if need be.
  bool resident() const { return !disposed_ && restorePixels(); }
  // Writing needs the pixels: those still to come are given up for a blank.
  void restoreForWriting();

  int width_, height_;
  bool transparent_;
  bool disposed_ = false;
  // A copy is another buffer, whose pixels go their own way.
  struct Serial {
    std::uint64_t value = next();
    Serial() = default;
    Serial(const Serial&) : value(next()) {}
    Serial& operator=(const Serial&) {
      value = next();
      return *this;
    }
    Serial(Serial&&) = default;
    Serial& operator=(Serial&&) = default;
    static std::uint64_t next();
  };
  Serial serial_;
  // Remaking released pixels changes nothing anyone sees.
  mutable bool released_ = false;
  mutable std::vector<std::uint32_t> pixels_;
  Remake remake_;
  std::uint64_t version_ = 0;
};

// A node that shows a pixel buffer at (0, 0), one design unit per pixel.
class Bitmap : public Node {
 public:
  explicit Bitmap(std::shared_ptr<PixelBuffer> buffer = nullptr, bool smoothing = true)
      : smoothing(smoothing), buffer_(std::move(buffer)) {}

  const std::shared_ptr<PixelBuffer>& buffer() const { return buffer_; }
  void setBuffer(std::shared_ptr<PixelBuffer> buffer) {
    buffer_ = std::move(buffer);
    markContentChanged();
  }
  bool smoothing = true;

  Rect ownBounds() const override {
    return buffer_ && !buffer_->disposed() ? buffer_->rect() : Rect{};
  }
  bool hitsOwnContent(Point p) const override { return ownBounds().contains(p); }

 private:
  std::shared_ptr<PixelBuffer> buffer_;
};

}  // namespace engine
