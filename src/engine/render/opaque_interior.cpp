#include "engine/render/opaque_interior.h"

#include <vector>

namespace engine::render {

IRect largestOpaqueRect(const PixelBuffer& buffer) {
  const int w = buffer.width(), h = buffer.height();
  if (w <= 0 || h <= 0 || buffer.disposed()) return {};
  if (!buffer.transparent()) return {0, 0, w, h};
  // Row by row, how many opaque pixels stand above and in each column; the
  // largest rectangle under that skyline ends on this row.
  const auto& px = buffer.pixels();
  std::vector<int> heights(static_cast<std::size_t>(w) + 1, 0);  // a zero closes each row
  std::vector<int> stack;
  stack.reserve(heights.size());
  IRect best;
  long long bestArea = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = px.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) heights[x] = (row[x] >> 24) == 0xFF ? heights[x] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= w; ++x) {
      while (!stack.empty() && heights[stack.back()] >= heights[x]) {
        const int height = heights[stack.back()];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const long long area = static_cast<long long>(height) * (x - left);
        if (area > bestArea) {
          bestArea = area;
          best = {left, y - height + 1, x - left, height};
        }
      }
      stack.push_back(x);
    }
  }
  return best;
}

IRect OpaqueInteriors::of(const PixelBuffer& buffer, std::uint64_t frame) {
  // Released pixels would have to be drawn again to be searched.
  if (static_cast<long long>(buffer.width()) * buffer.height() < kLeastTexels || buffer.released())
    return {};
  Entry& e = entries_[buffer.serial()];
  e.lastUsed = frame;
  if (e.seenSince == 0 || e.version != buffer.version()) {
    e.version = buffer.version();
    e.seenSince = frame;
    e.searched = false;
    e.interior = {};
  }
  // Pictures shown for a single frame (rasters of a zoom under way) are
  // not worth a search; a layer is searched on its second frame.
  if (!e.searched && frame > e.seenSince && e.searches < kMostSearches) {
    ++e.searches;
    e.searched = true;
    e.interior = largestOpaqueRect(buffer);
  }
  return e.interior;
}

void OpaqueInteriors::purge(std::uint64_t frame) {
  std::erase_if(entries_, [frame](const auto& kv) { return kv.second.lastUsed < frame; });
}

}  // namespace engine::render
