#include "engine/display/pixel_buffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
PixelBuffer::NodeDrawer& nodeDrawer() {
  static PixelBuffer::NodeDrawer drawer;
  return drawer;
}
}  // namespace

std::uint64_t PixelBuffer::Serial::next() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

PixelBuffer::PixelBuffer(int width, int height, bool transparent, std::uint32_t fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      transparent_(transparent),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
              transparent ? fill : (fill | 0xFF000000u)) {}

std::uint32_t PixelBuffer::getPixel32(int x, int y) const {
  return inside(x, y) && !disposed_ ? pixels_[static_cast<std::size_t>(y) * width_ + x] : 0;
}

void PixelBuffer::setPixel32(int x, int y, std::uint32_t argb) {
  if (!inside(x, y) || disposed_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = transparent_ ? argb : (argb | 0xFF000000u);
  ++version_;
}

void PixelBuffer::fillRect(const Rect& area, std::uint32_t argb) {
  if (disposed_) return;
  const Rect r = area.intersection(rect());
  if (r.empty()) return;
  const std::uint32_t value = transparent_ ? argb : (argb | 0xFF000000u);
  const int x0 = static_cast<int>(std::floor(r.x)), x1 = static_cast<int>(std::ceil(r.right()));
  const int y0 = static_cast<int>(std::floor(r.y)), y1 = static_cast<int>(std::ceil(r.bottom()));
  for (int y = y0; y < y1; ++y)
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0, x1 - x0, value);
  ++version_;
}

void PixelBuffer::copyPixels(const PixelBuffer& source, const Rect& sourceRect, Point dest) {
  if (disposed_ || source.disposed_) return;
  const int sx = static_cast<int>(std::floor(sourceRect.x)),
            sy = static_cast<int>(std::floor(sourceRect.y));
  const int w = static_cast<int>(std::floor(sourceRect.width)),
            h = static_cast<int>(std::floor(sourceRect.height));
  const int dx = static_cast<int>(std::floor(dest.x)), dy = static_cast<int>(std::floor(dest.y));
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int fx = sx + col, fy = sy + row, tx = dx + col, ty = dy + row;
      if (!source.inside(fx, fy) || !inside(tx, ty)) continue;
      std::uint32_t v = source.pixels_[static_cast<std::size_t>(fy) * source.width_ + fx];
      if (!source.transparent_) v |= 0xFF000000u;
      pixels_[static_cast<std::size_t>(ty) * width_ + tx] = transparent_ ? v : (v | 0xFF000000u);
    }
  }
  ++version_;
}

void PixelBuffer::draw(const Node& node, const Matrix& matrix) {
  if (disposed_) return;
  if (!nodeDrawer()) {
    std::fputs("engine: PixelBuffer::draw needs a renderer; nothing drawn\n", stderr);
    return;
  }
  nodeDrawer()(*this, node, matrix);
  ++version_;
}

void PixelBuffer::dispose() {
  disposed_ = true;
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
  ++version_;
}

void PixelBuffer::setNodeDrawer(NodeDrawer drawer) {
  nodeDrawer() = std::move(drawer);
}

}  // namespace engine
