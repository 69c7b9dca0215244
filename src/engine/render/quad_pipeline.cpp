/*
 * Turns a draw list into GL draw calls, one for each batch. The constructor needs a current GL
 * context and builds the programs, samplers and vertex array once. On each run, execute uploads
 * the list's vertices, makes sure the shared index buffer is long enough, then walks the batches
 * in order and changes only the state that differs from the batch before. At the end it puts back
 * the state that would disturb later drawing.
 */
#include "engine/render/quad_pipeline.h"

#include <algorithm>
#include <vector>

#include "engine/render/shaders.h"

namespace engine::render {

QuadPipeline::QuadPipeline() {
  plain_.program = makeProgram(shaders::kQuadVertex, shaders::kPlainFragment);
  offset_.program = makeProgram(shaders::kQuadVertex, shaders::kOffsetFragment);
  transform_.program = makeProgram(shaders::kQuadVertex, shaders::kTransformFragment);
  mask_.program = makeProgram(shaders::kQuadVertex, shaders::kMaskFragment);
  for (QuadProgram* p : {&plain_, &offset_, &transform_, &mask_}) {
    // A program keeps its uniform values, so pointing this one at texture unit 0 once serves every
    // later draw. glUniform1i acts on the program in use, hence glUseProgram first.
    p->texture = glGetUniformLocation(p->program.get(), "uTex");
    glUseProgram(p->program.get());
    glUniform1i(p->texture, 0);
  }

  GLuint ids[2];
  glGenVertexArrays(1, ids);
  vao_ = GlVertexArray(ids[0]);
  glGenBuffers(2, ids);
  vbo_ = GlBuffer(ids[0]);
  ibo_ = GlBuffer(ids[1]);

  // The vertex array records the index buffer binding and, at each glVertexAttribPointer, the
  // buffer then bound to GL_ARRAY_BUFFER, so both must be bound before the attributes are set.
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, mult)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, offs)));
  glBindVertexArray(0);

  // A sampler object overrides the texture's own filter and wrap settings, so one texture can be
  // drawn linear in one batch and nearest in the next.
  glGenSamplers(2, ids);
  linear_ = GlSampler(ids[0]);
  nearest_ = GlSampler(ids[1]);
  for (GLuint s : {ids[0], ids[1]}) {
    const GLint filter = s == ids[0] ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
}

const QuadPipeline::QuadProgram& QuadPipeline::programOf(Program program) const {
  return program == Program::Plain       ? plain_
         : program == Program::Offset    ? offset_
         : program == Program::Transform ? transform_
                                         : mask_;
}

// Grows the index buffer by doubling and never shrinks it. The indices do not depend on the list,
// so they are rebuilt only on growth: 1500 quads after 1024 give a capacity of 2048, or 12288
// indices.
void QuadPipeline::ensureIndices(std::size_t quads) {
  if (quads <= indexCapacity_) return;
  std::size_t capacity = std::max<std::size_t>(1024, indexCapacity_);
  while (capacity < quads) capacity *= 2;
  std::vector<GLuint> indices(capacity * 6);
  for (std::size_t q = 0; q < capacity; ++q) {
    // Quad q owns vertices 4q to 4q + 3: quad 2 gives the triangles 8, 9, 10 and 8, 10, 11.
    const auto b = static_cast<GLuint>(q * 4);
    const GLuint quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
  }
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);
  indexCapacity_ = capacity;
}

void QuadPipeline::execute(const DrawList& dl, RenderStats& stats) {
  if (dl.empty()) return;
  const auto& vertices = dl.vertices();
  glBindFramebuffer(GL_FRAMEBUFFER, dl.framebuffer());
  glBindVertexArray(vao_.get());
  ensureIndices(vertices.size() / 4);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);

  // No blend, mask or stencil value equals -1, so the first batch sets all of these.
  GLuint currentProgram = 0, currentTexture = 0, currentSampler = 0;
  int currentBlend = -1, currentMask = -1, currentStencil = -1, currentRef = -1;
  for (const Batch& b : dl.batches()) {
    const BatchKey& k = b.key;
    const QuadProgram& qp = programOf(k.program);
    if (qp.program.get() != currentProgram) {
      currentProgram = qp.program.get();
      glUseProgram(currentProgram);
    }
    if (k.texture != currentTexture) {
      currentTexture = k.texture;
      glBindTexture(GL_TEXTURE_2D, currentTexture);
    }
    const GLuint sampler = b.sampling == Sampling::Linear ? linear_.get() : nearest_.get();
    if (sampler != currentSampler) {
      currentSampler = sampler;
      glBindSampler(0, sampler);
    }
    if (static_cast<int>(k.blend) != currentBlend) {
      currentBlend = k.blend;
      if (k.blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    const int isMask = k.program == Program::Mask;
    if (isMask != currentMask) {
      currentMask = isMask;
      glColorMask(!isMask, !isMask, !isMask, !isMask);
    }
    if (static_cast<int>(k.stencil) != currentStencil || k.stencilRef != currentRef) {
      currentStencil = static_cast<int>(k.stencil);
      currentRef = k.stencilRef;
      if (k.stencil == StencilOp::None) {
        glDisable(GL_STENCIL_TEST);
      } else {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        // Pixels pass only where the stencil equals the reference. An increment with reference 0
        // raises its area to 1, content with reference 1 then shows only there, and a decrement
        // with reference 1 takes it back to 0.
        glStencilFunc(GL_EQUAL, k.stencilRef, 0xFF);
        const GLenum op = k.stencil == StencilOp::Increment   ? GL_INCR
                          : k.stencil == StencilOp::Decrement ? GL_DECR
                                                              : GL_KEEP;
        glStencilOp(GL_KEEP, GL_KEEP, op);
      }
    }
    // The last argument is a byte offset into the index buffer: a batch starting at quad 3 skips
    // 18 indices, or 72 bytes.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(GLuint)));
    ++stats.drawCalls;
  }
  // The colour mask also limits glClear, and a bound sampler would override the settings of
  // textures drawn by other code, so neither may stay set.
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindSampler(0, 0);
  glBindVertexArray(0);
}

}  // namespace engine::render
