#pragma once

#include <string>

#include "platform/web/letterbox.h"

namespace platform::web {

// The page's canvas with a current WebGL2 context (depth and stencil, no
// alpha). As on the desktop the size is read once, at start-up: the design
// canvas is letterboxed into the page's viewport and the drawing buffer gets
// the device's pixels. Throws std::runtime_error when the page has no such
// canvas or the browser refuses WebGL2.
class WebCanvas {
 public:
  WebCanvas(std::string selector, double designWidth, double designHeight);
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  const std::string& selector() const { return selector_; }
  const Letterbox& box() const { return box_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  void makeCurrent();

 private:
  std::string selector_;
  Letterbox box_;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  int context_ = 0;
};

}  // namespace platform::web
