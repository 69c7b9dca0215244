#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display/pixel_buffer.h"

namespace engine {

// One piece of art to turn into pixels: a standalone SVG document whose root
// already says its size in pixels (width, height) and which part of the
// art's coordinates fills it (viewBox), so any SVG renderer draws it as is.
struct ArtRequest {
  std::string svg;
  int width = 0;
  int height = 0;
};

// Turns SVG documents into pixels. The desktop draws them with librsvg; the
// browser will draw them itself, and only asynchronously, which is why work
// can also be submitted and collected later. The engine only ever sees this
// interface and stays single-threaded: results come back through poll(), on
// the thread that calls it.
class ArtRasterizer {
 public:
  using Done = std::function<void(std::shared_ptr<PixelBuffer>)>;

  virtual ~ArtRasterizer() = default;

  // Whether rasterize() can give pixels right away.
  virtual bool canRasterizeNow() const { return true; }
  // The document's pixels (width x height, straight alpha); null when it
  // cannot be drawn.
  virtual std::shared_ptr<PixelBuffer> rasterize(const ArtRequest& request) = 0;
  // Starts drawing ahead of need; `done` runs from a later poll() (or at
  // once, for a rasteriser that has no other place to work).
  virtual void submit(ArtRequest request, Done done) { done(rasterize(request)); }
  // Hands over finished work: runs the `done` of every submitted request
  // that is ready.
  virtual void poll() {}
  // Requests submitted and not yet handed over.
  virtual std::size_t pending() const { return 0; }
};

}  // namespace engine
