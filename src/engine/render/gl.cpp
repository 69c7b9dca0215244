/*
 * Creates textures, shader programs and offscreen targets, handing each back in an owning handle.
 * Failures to compile, link or complete a framebuffer are thrown as std::runtime_error. Names are
 * wrapped or deleted along the way so that those throws leave no GL objects behind. Creating a
 * texture or target also changes the current bindings, which are not restored.
 */
#include "engine/render/gl.h"

#include <stdexcept>
#include <vector>

namespace engine::render {

GlTexture makeTexture(int width, int height, const void* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  GlTexture tex(id);
  glBindTexture(GL_TEXTURE_2D, id);
  // No mipmaps are uploaded, and the default minifying filter needs them: without this the texture
  // would be incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // With a null rgba this allocates storage and leaves the contents undefined, as a render target
  // needs.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return tex;
}

namespace {

GLuint compile(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zero byte keeps the log a terminated string even when its length is 0.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, 0);
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("render: shader does not compile: ") + log.data());
  }
  return shader;
}

}  // namespace

GlProgram makeProgram(const std::string& vertex, const std::string& fragment) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragment);
  } catch (...) {
    // The vertex shader is a bare name without a handle, so it must be deleted by hand before the
    // error travels on.
    glDeleteShader(vs);
    throw;
  }
  GlProgram program(glCreateProgram());
  glAttachShader(program.get(), vs);
  glAttachShader(program.get(), fs);
  glLinkProgram(program.get());
  // Attached shaders are just marked for deletion here; GL frees them once the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length) + 1, 0);
    glGetProgramInfoLog(program.get(), length, nullptr, log.data());
    throw std::runtime_error(std::string("render: shaders do not link: ") + log.data());
  }
  return program;
}

RenderTarget RenderTarget::create(int width, int height, bool withDepthStencil) {
  RenderTarget t;
  t.width = width;
  t.height = height;
  t.texture = makeTexture(width, height);
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  // Owned at once, so the throw below releases it along with the texture and renderbuffer.
  t.framebuffer = GlFramebuffer(fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture.get(), 0);
  if (withDepthStencil) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    t.depthStencil = GlRenderbuffer(rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("render: offscreen target is incomplete");
  return t;
}

}  // namespace engine::render
