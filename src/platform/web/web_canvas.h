#pragma once

#include <string>

namespace platform::web {

// The page's canvas with a current WebGL2 context (depth and stencil, no
// alpha). It is the game's window: it fills the page's viewport, whose size
// is read once at start-up as on the desktop (the game letterboxes its design
// canvas inside it), and its drawing buffer has the device's pixels. Throws
// std::runtime_error when the page has no such canvas or the browser refuses
// WebGL2.
class WebCanvas {
 public:
  WebCanvas(std::string selector, double fallbackWidth, double fallbackHeight);
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  const std::string& selector() const { return selector_; }
  // The window's size in CSS pixels, which are the stage's units.
  double width() const { return width_; }
  double height() const { return height_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  void makeCurrent();

 private:
  std::string selector_;
  double width_ = 0, height_ = 0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  int context_ = 0;
};

}  // namespace platform::web
