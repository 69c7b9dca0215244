/*
 * Draws stages into a framebuffer of fixed size, using a tiny window only for its GL context.
 * Drawing is the base step: capturing draws and then reads the pixels back, and a screenshot
 * captures and then writes the PNG.
 */
#include "platform/desktop/offscreen.h"

#include <GLES3/gl3.h>

#include "engine/render/gl.h"
#include "platform/desktop/gl_context.h"
#include "platform/desktop/png.h"

namespace platform {

// Member order matters: video, window, target and renderer are built in that order and destroyed
// in reverse, so the GL context outlives what was made in it.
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
    : impl_(std::make_unique<Impl>(width, height, options)) {}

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
  // Bound again so that the read starts from the target, whatever framebuffer drawing left bound.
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
