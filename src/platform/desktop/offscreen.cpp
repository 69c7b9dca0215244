#include "platform/desktop/offscreen.h"

#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/render/gl.h"
#include "platform/desktop/gl_context.h"
#include "platform/desktop/png.h"

namespace platform {

namespace {

// Mesa's GL driver keeps some memory for itself and is unloaded with the last
// context. Kept loaded for the life of the process, what it keeps stays its
// own: the leak checker of our sanitizer builds then finds it reachable rather
// than lost in a library that has no name any more.
void keepGlDriverLoaded() {
  static const bool pinned = [] {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
      const auto slash = line.find('/');
      if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
        libraries.insert(line.substr(slash));
    }
    for (const auto& path : libraries) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return true;
  }();
  (void)pinned;
}

}  // namespace

struct OffscreenRenderer::Impl {
  Impl(int w, int h, const engine::Renderer::Options& options)
      : video("offscreen"),
        window(GlWindow::Settings{"Pomvale", 16, 16, false, true, false}),
        target((window.makeCurrent(), engine::render::RenderTarget::create(w, h, true))),
        renderer(options) {}

  SdlVideo video;
  GlWindow window;
  engine::render::RenderTarget target;
  engine::Renderer renderer;
};

OffscreenRenderer::OffscreenRenderer(int width, int height,
                                     const engine::Renderer::Options& options)
    : impl_(std::make_unique<Impl>(width, height, options)) {
  keepGlDriverLoaded();
}

OffscreenRenderer::~OffscreenRenderer() = default;

int OffscreenRenderer::width() const {
  return impl_->target.width;
}
int OffscreenRenderer::height() const {
  return impl_->target.height;
}

void OffscreenRenderer::render(engine::Stage& stage) {
  impl_->window.makeCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->target.framebuffer.get());
  impl_->renderer.render(stage, width(), height());
}

engine::PixelBuffer OffscreenRenderer::capture(engine::Stage& stage) {
  render(stage);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->target.framebuffer.get());
  return impl_->renderer.readPixels(width(), height());
}

bool OffscreenRenderer::screenshot(engine::Stage& stage, const std::string& path) {
  return savePng(capture(stage), path);
}

void OffscreenRenderer::finish() {
  glFinish();
}

engine::Renderer& OffscreenRenderer::renderer() {
  return impl_->renderer;
}

engine::RenderStats OffscreenRenderer::stats() const {
  return impl_->renderer.stats();
}

}  // namespace platform
