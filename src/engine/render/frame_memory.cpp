/*
 * Keeps a copy of the last frame's target, vertices, batches and texel sources, and compares a new
 * frame with it. The caller asks same() first and calls remember() with what it drew; until then,
 * or after forget(), nothing matches.
 */
#include "engine/render/frame_memory.h"

#include <algorithm>
#include <cstring>

namespace engine::render {

namespace {

// Compares bytes, so 0.0 and -0.0 count as different, which merely costs a redraw.
bool sameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

bool sameBatches(const std::vector<Batch>& a, const std::vector<Batch>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Batch& x, const Batch& y) {
    return x.key == y.key && x.sampling == y.sampling && x.firstQuad == y.firstQuad &&
           x.quads == y.quads;
  });
}

}  // namespace

bool FrameMemory::same(const FrameTarget& target, const DrawList& list,
                       const std::vector<TexelSource>& sources) const {
  // The short comparisons run first; the vertices are reached when all else agrees.
  return known_ && target == target_ && sources == sources_ &&
         sameBatches(list.batches(), batches_) && sameVertices(list.vertices(), vertices_);
}

void FrameMemory::remember(const FrameTarget& target, const DrawList& list,
                           std::vector<TexelSource> sources) {
  known_ = true;
  target_ = target;
  vertices_.assign(list.vertices().begin(), list.vertices().end());
  batches_.assign(list.batches().begin(), list.batches().end());
  sources_ = std::move(sources);
}

}  // namespace engine::render
