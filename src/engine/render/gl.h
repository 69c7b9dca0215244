#pragma once

// The renderer speaks OpenGL ES 3.0 only: the same code runs on WebGL2.
#include <GLES3/gl3.h>

#include <string>
#include <utility>

namespace engine::render {

// Owns one GL object name; deleted with the handle.
template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint id) : id_(id) {}
  GlName(GlName&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  GlName& operator=(GlName&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  ~GlName() { reset(); }
  GLuint get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

namespace gldelete {
inline void texture(GLuint id) {
  glDeleteTextures(1, &id);
}
inline void buffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
inline void framebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}
inline void renderbuffer(GLuint id) {
  glDeleteRenderbuffers(1, &id);
}
inline void vertexArray(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
inline void sampler(GLuint id) {
  glDeleteSamplers(1, &id);
}
inline void program(GLuint id) {
  glDeleteProgram(id);
}
}  // namespace gldelete

using GlTexture = GlName<gldelete::texture>;
using GlBuffer = GlName<gldelete::buffer>;
using GlFramebuffer = GlName<gldelete::framebuffer>;
using GlRenderbuffer = GlName<gldelete::renderbuffer>;
using GlVertexArray = GlName<gldelete::vertexArray>;
using GlSampler = GlName<gldelete::sampler>;
using GlProgram = GlName<gldelete::program>;

GlTexture makeTexture(int width, int height, const void* rgba = nullptr);
// Compiles and links; throws std::runtime_error with the driver's log.
GlProgram makeProgram(const std::string& vertex, const std::string& fragment);

// A colour texture with a framebuffer around it (and optionally a combined
// depth and stencil buffer), as an offscreen render target.
struct RenderTarget {
  int width = 0, height = 0;
  GlTexture texture;
  GlRenderbuffer depthStencil;
  GlFramebuffer framebuffer;
  static RenderTarget create(int width, int height, bool depthStencil);
};

}  // namespace engine::render
