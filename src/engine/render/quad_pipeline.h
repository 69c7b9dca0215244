#pragma once

#include <cstddef>

#include "engine/render/draw_list.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace engine::render {

// Draws draw lists: the quad shaders, the vertex and index buffers and the
// samplers, with as few state changes between batches as can be.
class QuadPipeline {
 public:
  QuadPipeline();
  QuadPipeline(const QuadPipeline&) = delete;
  QuadPipeline& operator=(const QuadPipeline&) = delete;

  // Draws the list into its framebuffer, over what is there.
  void execute(const DrawList& list, RenderStats& stats);

 private:
  struct QuadProgram {
    GlProgram program;
    GLint texture = -1;
  };
  const QuadProgram& programOf(Program program) const;
  void ensureIndices(std::size_t quads);

  QuadProgram plain_, offset_, transform_, mask_;
  GlVertexArray vao_;
  GlBuffer vbo_, ibo_;
  std::size_t indexCapacity_ = 0;  // quads
  GlSampler linear_, nearest_;
};

}  // namespace engine::render
