/*
 * Keeps a buffer's pixels in one row-major array and tracks two states: disposed, which ends the
 * buffer, and released, in which the size and version remain but the pixels are gone. Reads remake
 * released pixels on the way. Writers make sure the pixels are present first and raise the version
 * afterwards, so a cached texture can tell that it is stale. Drawing nodes is left to one
 * process-wide drawer, which has to be installed before draw() has any effect.
 */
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

// Starts at 1 and counts atomically, so buffers made on different threads still get distinct
// serials.
std::uint64_t PixelBuffer::Serial::next() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// Negative sizes become 0, and the pixel count uses the clamped members, which are declared before
// pixels_ and so are initialised first. An opaque buffer forces the fill's alpha: 0x00336699 is
// stored as 0xFF336699.
PixelBuffer::PixelBuffer(int width, int height, bool transparent, std::uint32_t fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      transparent_(transparent),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
              transparent ? fill : (fill | 0xFF000000u)) {}

// Gives 0 outside the buffer, after disposal and while released pixels are still to come, so 0
// need not mean a transparent pixel.
std::uint32_t PixelBuffer::getPixel32(int x, int y) const {
  return inside(x, y) && resident() ? pixels_[static_cast<std::size_t>(y) * width_ + x] : 0;
}

void PixelBuffer::setPixel32(int x, int y, std::uint32_t argb) {
  if (!inside(x, y) || disposed_) return;
  restoreForWriting();
  pixels_[static_cast<std::size_t>(y) * width_ + x] = transparent_ ? argb : (argb | 0xFF000000u);
  ++version_;
}

void PixelBuffer::fillRect(const Rect& area, std::uint32_t argb) {
  if (disposed_) return;
  const Rect r = area.intersection(rect());
  // Leaving before the restore means an area that misses the buffer neither remakes pixels nor
  // gives up the remake.
  if (r.empty()) return;
  restoreForWriting();
  const std::uint32_t value = transparent_ ? argb : (argb | 0xFF000000u);
  // Rounds outwards, so partly covered pixels are filled whole: x 1.2 with width 2 fills columns 1
  // to 3.
  const int x0 = static_cast<int>(std::floor(r.x)), x1 = static_cast<int>(std::ceil(r.right()));
  const int y0 = static_cast<int>(std::floor(r.y)), y1 = static_cast<int>(std::ceil(r.bottom()));
  for (int y = y0; y < y1; ++y)
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0, x1 - x0, value);
  ++version_;
}

void PixelBuffer::copyPixels(const PixelBuffer& source, const Rect& sourceRect, Point dest) {
  if (disposed_ || !source.resident()) return;
  restoreForWriting();
  const int sx = static_cast<int>(std::floor(sourceRect.x)),
            sy = static_cast<int>(std::floor(sourceRect.y));
  const int w = static_cast<int>(std::floor(sourceRect.width)),
            h = static_cast<int>(std::floor(sourceRect.height));
  const int dx = static_cast<int>(std::floor(dest.x)), dy = static_cast<int>(std::floor(dest.y));
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int fx = sx + col, fy = sy + row, tx = dx + col, ty = dy + row;
      // Skipping single pixels keeps the offset between the two buffers: a destination x of -2
      // drops the first two columns instead of shifting them.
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
  restoreForWriting();
  nodeDrawer()(*this, node, matrix);
  ++version_;
}

void PixelBuffer::releasePixels() {
  if (!remake_ || released_ || disposed_) return;
  released_ = true;
  pixels_.clear();
  pixels_.shrink_to_fit();
}

bool PixelBuffer::restorePixels() const {
  if (!released_) return true;
  // Only buffers made on the heap by their owner are released, never const
  // ones: the remade pixels are the same, so this stays a const question.
  return remake_(const_cast<PixelBuffer&>(*this)) && !released_;
}

void PixelBuffer::refill(std::vector<std::uint32_t> pixels) {
  // A remake that arrives late, after a write or a disposal has cleared released_, is ignored
  // here.
  if (!released_ ||
      pixels.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
    return;
  pixels_ = std::move(pixels);
  released_ = false;
}

void PixelBuffer::restoreForWriting() {
  if (!restorePixels()) {
    // What was still to come would overwrite the writing: it is given up.
    released_ = false;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                   transparent_ ? 0 : 0xFF000000u);
  }
  // Written to, the pixels are no longer what a remake would make: they stay.
  remake_ = nullptr;
}

void PixelBuffer::dispose() {
  disposed_ = true;
  released_ = false;
  pixels_.clear();
  pixels_.shrink_to_fit();
  // With a zero size inside() fails for every coordinate.
  width_ = height_ = 0;
  ++version_;
}

void PixelBuffer::setNodeDrawer(NodeDrawer drawer) {
  nodeDrawer() = std::move(drawer);
}

}  // namespace engine
