#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/pixel_buffer.h"
#include "engine/display/stage.h"

namespace engine {

namespace render {
class FontLibrary;
}

// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;
  // Fragments rasterised for colour and stencil (an upper bound on what was
  // shaded), offscreen passes included.
  long long pixelsShaded = 0;
  long long framebufferPixels = 0;
  int offscreenPasses = 0;
  int rasterizedShapes = 0;
  // Quads left out because opaque pictures drawn later hide them wholly.
  int hiddenQuads = 0;
  // Pictures drawn from a copy with their held colour transform worked in.
  int tintedCopies = 0;
  // The frame shows just what the last one into the same target showed
  // (skipped when asked: nothing was drawn, so there is nothing to present).
  bool unchanged = false;
  double overdraw() const {
    return framebufferPixels > 0 ? static_cast<double>(pixelsShaded) / framebufferPixels : 0;
  }
};

// Where the stage goes in the framebuffer, in pixels from the top left.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
};

// Draws the display tree with OpenGL ES 3.0 (WebGL2 on the web). Needs a
// current context for its whole life. Shapes and text are rasterised at the
// device scale and kept in texture atlases; bitmaps keep their textures
// until their buffer changes; filtered nodes keep their filtered picture
// until something under them changes. What later opaque pictures hide is
// not drawn, and a frame that would show what the last one showed is told.
class Renderer {
 public:
  struct Options {
    std::string fontDirectory;  // empty: FontLibrary::defaultDirectory()
    // Layout must measure with the font we draw with.
    bool installTextMeasurer = true;
    // PixelBuffer::draw goes through this renderer.
    bool installNodeDrawer = true;
  };

  Renderer();
  explicit Renderer(const Options& options);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the whole stage into the currently bound framebuffer, the stage's
  // area mapped onto all of it (or onto `stageArea`, the rest left black).
  void render(Stage& stage, int framebufferWidth, int framebufferHeight);
  void render(Stage& stage, int framebufferWidth, int framebufferHeight, const Viewport& stageArea);
  // Colour behind everything on the stage (0xRRGGBB).
  void setBackground(std::uint32_t rgb);
  // Only this area of the stage (stage units) is drawn, the rest of the
  // framebuffer left black, as outside `stageArea`; none: the whole stage.
  void setStageClip(std::optional<Rect> area);
  // Whether quads that later opaque ones hide wholly are left out (on by
  // default; off only to compare against drawing everything).
  void setCullHidden(bool cull);
  // Whether a frame that would show what the last one into the same target
  // showed is not drawn at all (stats().unchanged). Only for targets that
  // keep their pixels between frames: an offscreen one, or a window whose
  // loop then does not swap.
  void setSkipUnchangedFrames(bool skip);
  RenderStats stats() const;

  // Draws `node` (ignoring its own transform, colour and visibility, as
  // PixelBuffer::draw does) through `matrix` into the buffer, over what is there.
  void drawToBuffer(PixelBuffer& buffer, const Node& node, const Matrix& matrix);
  // The pixels of the currently bound framebuffer, top row first.
  PixelBuffer readPixels(int width, int height) const;

  const render::FontLibrary& fonts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
