#pragma once

// What decided the last frame's pixels, so a frame that would come out the
// same is told without drawing it: most frames of a screen at rest are.

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl.h"

namespace engine::render {

// Where a frame goes and what shows around the stage.
struct FrameTarget {
  GLuint framebuffer = 0;
  int width = 0, height = 0;
  IRect drawn;  // the stage's pixels; the rest is black
  std::uint32_t background = 0;
  friend bool operator==(const FrameTarget&, const FrameTarget&) = default;
};

// A picture's texels as they were drawn: which buffer and which of its
// versions, or which glyph.
struct TexelSource {
  std::uint64_t id = 0, version = 0;
  friend bool operator==(const TexelSource&, const TexelSource&) = default;
};

class FrameMemory {
 public:
  // Whether a frame of this list into this target, sampling these
  // pictures, shows what the last one remembered shows. Textures drawn
  // anew in place (shapes rasterised, filtered pictures redone) are the
  // caller's to rule out.
  bool same(const FrameTarget& target, const DrawList& list,
            const std::vector<TexelSource>& sources) const;
  void remember(const FrameTarget& target, const DrawList& list, std::vector<TexelSource> sources);
  void forget() { known_ = false; }

 private:
  bool known_ = false;
  FrameTarget target_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<TexelSource> sources_;
};

}  // namespace engine::render
