#pragma once

#include <cstdint>
#include <vector>

#include "engine/display/pixel_buffer.h"

namespace engine::render {

// An integer rectangle in pixels.
struct IRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(width) * height; }
  friend bool operator==(const IRect&, const IRect&) = default;
};

// Premultiplied RGBA8 pixels, top row first: the layout textures take.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t alphaAt(int x, int y) const {
    return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
  }
};

// Straight 0xAARRGGBB to premultiplied RGBA bytes and back.
void premultiply(const std::vector<std::uint32_t>& argb, bool transparent, std::uint8_t* out);
void unpremultiply(const std::uint8_t* rgba, std::size_t count, bool transparent,
                   std::uint32_t* argb);
// The pixels of a buffer as a texture image.
Image imageFromBuffer(const PixelBuffer& buffer);

// Where an image shows anything (alpha above zero); maybe empty. The
// renderer skips the clear margins art is drawn with.
IRect visibleBounds(const Image& image);

}  // namespace engine::render
