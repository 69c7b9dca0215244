#pragma once

#include <string>

#include "engine/core/geometry.h"

namespace platform::web {

// The page's canvas with a current WebGL2 context (depth and stencil, no
// alpha). It is the game's window, whose size is read once at start-up as on
// the desktop (the game letterboxes its design canvas inside it). When the
// page changes size (a resized window, a turned phone) the window keeps its
// size in game units and the canvas is scaled to fit the page and centred on
// black; its drawing buffer always has the device's pixels. A phone held
// upright at start gets the window it will have once turned, as the game is
// played turned. Throws std::runtime_error when the page has no such canvas
// or the browser refuses WebGL2.
class WebCanvas {
 public:
  WebCanvas(std::string selector, double fallbackWidth, double fallbackHeight);
  // A window of exactly width x height pixels at the page's corner, whatever
  // the page's size (a scenario's window, as the desktop's --window).
  WebCanvas(std::string selector, int width, int height);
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

  // Fits the canvas to the page as it is now; true when its place changed.
  bool refit();
  // A page position (CSS pixels) in window units, and back.
  engine::Point toWindow(engine::Point page) const;
  engine::Point toPage(engine::Point window) const;
  // CSS pixels per window unit (1 until the page changes size).
  double fit() const { return fit_; }

 private:
  std::string selector_;
  double width_ = 0, height_ = 0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  // Where the canvas is in the page: its top left corner and its scale.
  double left_ = 0, top_ = 0, fit_ = 1;
  int context_ = 0;
  bool fixed_ = false;

  void createContext();
};

}  // namespace platform::web
