/*
 * Converts pixels between straight ARGB words and premultiplied RGBA bytes, and finds the part of
 * an image that shows. Buffers without transparency are treated as alpha 255 whatever their top
 * byte holds.
 */
#include "engine/render/image.h"

#include <algorithm>

namespace engine::render {

// Writes four bytes per pixel, so out needs room for argb.size() * 4.
void premultiply(const std::vector<std::uint32_t>& argb, bool transparent, std::uint8_t* out) {
  for (std::uint32_t v : argb) {
    const std::uint32_t a = transparent ? v >> 24 : 255;
    const std::uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Going back gives
    // 25564 / 128 = 199, so a round trip can lose a step.
    out[0] = static_cast<std::uint8_t>((r * a + 127) / 255);
    out[1] = static_cast<std::uint8_t>((g * a + 127) / 255);
    out[2] = static_cast<std::uint8_t>((b * a + 127) / 255);
    out[3] = static_cast<std::uint8_t>(a);
    out += 4;
  }
}

void unpremultiply(const std::uint8_t* rgba, std::size_t count, bool transparent,
                   std::uint32_t* argb) {
  for (std::size_t i = 0; i < count; ++i, rgba += 4) {
    const std::uint32_t a = transparent ? rgba[3] : 255;
    std::uint32_t r = rgba[0], g = rgba[1], b = rgba[2];
    if (transparent) {
      if (a == 0) {
        r = g = b = 0;
      } else if (a < 255) {
        // The cap matters for bytes whose colour exceeds their alpha, which would otherwise spill
        // into the neighbouring channel.
        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
      }
    }
    argb[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
}

Image imageFromBuffer(const PixelBuffer& buffer) {
  Image img(buffer.width(), buffer.height());
  if (!img.empty()) premultiply(buffer.pixels(), buffer.transparent(), img.rgba.data());
  return img;
}

IRect visibleBounds(const Image& image) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.alphaAt(x, y) > 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = y;
      }
  // x1 stays -1 when no pixel has alpha.
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace engine::render
