#pragma once

#include <memory>
#include <string>

#include "engine/display/pixel_buffer.h"
#include "engine/display/stage.h"
#include "engine/render/renderer.h"

namespace platform {

// Renders the stage without any display (SDL's offscreen driver gives a real
// GLES context) into a picture of a fixed size, for the headless runner,
// golden pictures and benchmarks.
class OffscreenRenderer {
 public:
  OffscreenRenderer(int width, int height, const engine::Renderer::Options& options = {});
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  int width() const;
  int height() const;
  // Draws a frame (the stage fills the whole picture).
  void render(engine::Stage& stage);
  // Draws a frame and returns its pixels.
  engine::PixelBuffer capture(engine::Stage& stage);
  // Draws a frame and saves it as a PNG; false when it cannot be written.
  bool screenshot(engine::Stage& stage, const std::string& path);
  // Waits until the GPU has finished everything asked of it.
  void finish();

  engine::Renderer& renderer();
  engine::RenderStats stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
