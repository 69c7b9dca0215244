/*
 * Draws a stage or a single node in two steps: a walk of the tree records quads in a DrawList,
 * then the list goes through the pipeline into the target. The walk reads its target, scale, clip
 * and mask level from fields of Impl, so these are set before drawNode is called. Only one walk
 * can be under way, and a non-null `list` marks it. renderStage also compares the finished list
 * with the last frame's and may leave the target untouched, while drawToBuffer works in a scratch
 * target and copies the pixels back. The public methods mostly store settings or forward to Impl.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer_impl.h"

namespace engine {

using namespace render;

// ---------------------------------------------------------------------------
// Set-up

Renderer::Impl::Impl(const Options& options)
    : fontLibrary(std::make_shared<FontLibrary>(
          options.fontDirectory.empty() ? FontLibrary::defaultDirectory() : options.fontDirectory)),
      measurer(std::make_shared<FreeTypeMeasurer>(fontLibrary)),
      pictures(fontLibrary) {}

Renderer::Renderer() : Renderer(Options{}) {}

Renderer::Renderer(const Options& options) : impl_(std::make_unique<Impl>(options)) {
  if (options.installTextMeasurer) TextField::setMeasurer(impl_->measurer);
  // The hook holds a bare pointer to Impl, so it must not outlive this renderer; ownsNodeDrawer
  // tells the destructor to take it out.
  if (options.installNodeDrawer) {
    impl_->ownsNodeDrawer = true;
    PixelBuffer::setNodeDrawer(
        [impl = impl_.get()](PixelBuffer& b, const Node& n, const Matrix& m) {
          impl->drawToBuffer(b, n, m);
        });
  }
}

// A renderer that did not install the hook leaves it alone, as it may belong to another one.
Renderer::~Renderer() {
  if (impl_->ownsNodeDrawer) PixelBuffer::setNodeDrawer(nullptr);
}

void Renderer::render(Stage& stage, int w, int h) {
  render(stage, w, h, Viewport{0, 0, w, h});
}

void Renderer::render(Stage& stage, int w, int h, const Viewport& vp) {
  impl_->renderStage(stage, w, h, vp);
}

void Renderer::setBackground(std::uint32_t rgb) {
  impl_->background = rgb & 0xFFFFFF;
}

void Renderer::setStageClip(std::optional<Rect> area) {
  impl_->stageClip = area;
}

void Renderer::setCullHidden(bool cull) {
  impl_->cullHidden = cull;
}

void Renderer::setSkipUnchangedFrames(bool skip) {
  impl_->skipUnchanged = skip;
  impl_->lastFrame.forget();
}

// The figures start afresh with each stage frame; drawToBuffer does not reset them, so its work
// adds to the frame before it.
RenderStats Renderer::stats() const {
  return impl_->stats;
}

void Renderer::drawToBuffer(PixelBuffer& buffer, const Node& node, const Matrix& matrix) {
  impl_->drawToBuffer(buffer, node, matrix);
}

const FontLibrary& Renderer::fonts() const {
  return *impl_->fontLibrary;
}

PixelBuffer Renderer::readPixels(int width, int height) const {
  PixelBuffer out(width, height, true, 0);
  if (width <= 0 || height <= 0) return out;
  GLint fb = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  // Packs rows without padding, as the width * 4 offsets below assume, whatever alignment was set
  // before.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  auto& px = out.mutablePixels();
  // Goes row by row because the source order may be reversed: with height 4 and framebuffer 0, src
  // runs 3, 2, 1, 0.
  for (int y = 0; y < height; ++y) {
    // The window's framebuffer has its first row at the bottom; ours at the top.
    const int src = fb == 0 ? height - 1 - y : y;
    unpremultiply(rgba.data() + static_cast<std::size_t>(src) * width * 4,
                  static_cast<std::size_t>(width), true,
                  px.data() + static_cast<std::size_t>(y) * width);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Frames

void Renderer::Impl::renderStage(Stage& stage, int fbWidth, int fbHeight, const Viewport& vp) {
  pictures.beginFrame();
  // Reset ahead of the size check, so a frame with no area does not report the previous frame's
  // costs.
  stats = {};
  stats.framebufferPixels = static_cast<long long>(fbWidth) * fbHeight;
  if (fbWidth <= 0 || fbHeight <= 0 || vp.width <= 0 || vp.height <= 0) return;

  pictures.beginStageFrame();
  GLint fb = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);

  DrawList main(static_cast<GLuint>(fb), fbWidth, fbHeight, fb == 0);
  list = &main;
  // The lower bound of 1 avoids a division by zero for an empty stage. A viewport 1600 wide over a
  // stage of 800 gives sx = 2.
  const double sx = vp.width / std::max(1.0, stage.stageWidth());
  const double sy = vp.height / std::max(1.0, stage.stageHeight());
  space.stageToDevice = Matrix::translation(vp.x, vp.y) * Matrix::scaling(sx, sy);
  space.clip =
      Rect{static_cast<double>(vp.x), static_cast<double>(vp.y), static_cast<double>(vp.width),
           static_cast<double>(vp.height)}
          .intersection({0, 0, static_cast<double>(fbWidth), static_cast<double>(fbHeight)});
  space.baseScaleX = sx;
  space.baseScaleY = sy;
  // What is drawn: the stage's area, cut to the stage clip (in whole pixels).
  Viewport drawn = vp;
  if (stageClip) {
    // The size comes from the rounded edges, not from a rounded width: edges at 10.4 and 20.6
    // become 10 and 21, so 11 pixels.
    const Rect r = space.stageToDevice.applyToRect(*stageClip).intersection(space.clip);
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    drawn = {x0, y0, std::max(0, static_cast<int>(std::lround(r.right())) - x0),
             std::max(0, static_cast<int>(std::lround(r.bottom())) - y0)};
    space.clip = r;
  }
  stencil = {};
  renderRoot = &stage;
  rootMatrix = Matrix{};
  auto focused = stage.focus();
  focus = focused && focused->editable ? focused.get() : nullptr;
  // Also drops what drawToBuffer calls have added since the last frame.
  texelSources.clear();
  picturesRedrawn = false;

  // Not passed as the root, so the stage's own visibility, colour and filters count, unlike in
  // drawToBuffer.
  drawNode(stage, stage.localMatrix(), ColorTransform{}, false);
  // Culled before the comparison below, so the lists compared are the ones to be drawn; present
  // therefore runs the pipeline directly instead of calling execute.
  cull(main);
  list = nullptr;
  renderRoot = nullptr;
  focus = nullptr;

  const FrameTarget target{static_cast<GLuint>(fb), fbWidth, fbHeight,
                           IRect{drawn.x, drawn.y, drawn.width, drawn.height}, background};
  // An equal list is not enough: a texture redrawn in place keeps its position but shows other
  // pixels.
  stats.unchanged =
      !picturesRedrawn && stats.rasterizedShapes == 0 && lastFrame.same(target, main, texelSources);
  if (stats.unchanged && skipUnchanged) {
    // The target still holds this very picture.
    stats.pixelsShaded = 0;
    stats.hiddenQuads = 0;
  } else {
    present(main, drawn);
    lastFrame.remember(target, main, std::move(texelSources));
  }
  if (pictures.frame() % 60 == 0) purge();
}

void Renderer::Impl::present(DrawList& main, const Viewport& drawn) {
  const int fbWidth = main.width(), fbHeight = main.height();
  const bool flipped = main.flipY();

  // glClear obeys the scissor and the write masks, so all of them are reset before anything is
  // cleared.
  glBindFramebuffer(GL_FRAMEBUFFER, main.framebuffer());
  glViewport(0, 0, fbWidth, fbHeight);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  const bool letterbox = drawn.x > 0 || drawn.y > 0 || drawn.x + drawn.width < fbWidth ||
                         drawn.y + drawn.height < fbHeight;
  glClearStencil(0);
  // With margins, everything is cleared to black first, then the scissor confines the background
  // to the drawn area. For a flipped target 1080 high, an area at y = 100 of height 800 starts at
  // row 180 from the bottom.
  if (letterbox) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The window's framebuffer has its first row at the bottom.
    glScissor(drawn.x, flipped ? fbHeight - drawn.y - drawn.height : drawn.y, drawn.width,
              drawn.height);
  }
  glClearColor(((background >> 16) & 0xFF) / 255.f, ((background >> 8) & 0xFF) / 255.f,
               (background & 0xFF) / 255.f, 1);
  glClear(GL_COLOR_BUFFER_BIT | (letterbox ? 0 : GL_STENCIL_BUFFER_BIT));
  pipeline.execute(main, stats);
  glDisable(GL_SCISSOR_TEST);
}

// emit counted these pixels when the quads were added, so they are taken off again here.
void Renderer::Impl::cull(DrawList& dl) {
  if (!cullHidden) return;
  const Culled culled = dl.cullHidden();
  stats.pixelsShaded -= culled.pixels;
  stats.hiddenQuads += culled.quads;
}

// The frame number is unsigned, so subtracting 300 too early would wrap round: frame 120 passes 0,
// frame 1000 passes 700.
void Renderer::Impl::purge() {
  const std::uint64_t frame = pictures.frame();
  pictures.purge();
  filters.purge(frame > 300 ? frame - 300 : 0);
  interiors.purge(frame > 300 ? frame - 300 : 0);
}

void Renderer::Impl::drawToBuffer(PixelBuffer& buffer, const Node& node, const Matrix& matrix) {
  const int w = buffer.width(), h = buffer.height();
  // A call made during another walk returns with the buffer unchanged, since it would overwrite
  // the list, space and stencil in use.
  if (w <= 0 || h <= 0 || list) return;
  GLint previousFb = 0, previousViewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFb);
  glGetIntegerv(GL_VIEWPORT, previousViewport);
  pictures.beginFrame();

  ScratchTargets::Target& target = filters.scratch().acquire(w, h, pictures.frame());
  // The buffer's present pixels are uploaded first, so the node is blended over them.
  const Image current = imageFromBuffer(buffer);
  glBindTexture(GL_TEXTURE_2D, target.target.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, current.rgba.data());

  // The list takes the target's own size, while the upload, clip and read-back keep to w by h.
  DrawList dl(target.target.framebuffer.get(), target.target.width, target.target.height, false);
  list = &dl;
  space.stageToDevice = Matrix{};
  space.clip = {0, 0, static_cast<double>(w), static_cast<double>(h)};
  space.baseScaleX = space.baseScaleY = 1;
  stencil = {};
  renderRoot = &node;
  rootMatrix = matrix;
  focus = nullptr;
  drawNode(node, matrix, ColorTransform{}, true);

  glBindFramebuffer(GL_FRAMEBUFFER, dl.framebuffer());
  glViewport(0, 0, dl.width(), dl.height());
  glDisable(GL_SCISSOR_TEST);
  glStencilMask(0xFF);
  glClearStencil(0);
  // Only the stencil is cleared: the colour already holds the uploaded pixels.
  glClear(GL_STENCIL_BUFFER_BIT);
  execute(dl);
  list = nullptr;
  renderRoot = nullptr;

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  unpremultiply(rgba.data(), static_cast<std::size_t>(w) * h, buffer.transparent(),
                buffer.mutablePixels().data());
  // Released only after the read-back, while the pixels are no longer needed.
  target.busy = false;

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFb));
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
}

}  // namespace engine
