/*
 * Sizes a window from the page once, then maps it onto the page by one scale and an offset.
 * refit() works out that mapping from the current viewport and places the canvas; toWindow() and
 * toPage() apply it to points, so they follow the last successful placement. Both constructors
 * place the canvas before they create the WebGL context on it.
 */
#include "platform/web/web_canvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

extern "C" {
void pomvale_viewport(double* width, double* height, double* ratio);
int pomvale_upright_touch_screen();
int pomvale_place_canvas(const char* selector, double x, double y, double width, double height,
                         int pixelWidth, int pixelHeight);
}

namespace platform::web {

WebCanvas::WebCanvas(std::string selector, double fallbackWidth, double fallbackHeight)
    : selector_(std::move(selector)) {
  double ratio = 1;
  pomvale_viewport(&width_, &height_, &ratio);
  if (width_ < 1 || height_ < 1) {
    // A page laid out with no room at all still gets a window.
    width_ = fallbackWidth;
    height_ = fallbackHeight;
  }
  // Whole CSS pixels, as a window is.
  width_ = std::floor(width_);
  height_ = std::floor(height_);
  // On an upright touch screen a page of 390 x 844 gives a window of 844 x 390.
  if (pomvale_upright_touch_screen() && height_ > width_) std::swap(width_, height_);
  // The pixel sizes are still 0 and refit() asks for at least 1, so on a page with room this first
  // call places the canvas and returns true.
  if (!refit()) {
    // The same size as the page, at its corner: placed all the same.
    pixelWidth_ = std::max(1, static_cast<int>(std::lround(width_ * ratio)));
    pixelHeight_ = std::max(1, static_cast<int>(std::lround(height_ * ratio)));
    if (!pomvale_place_canvas(selector_.c_str(), 0, 0, width_, height_, pixelWidth_, pixelHeight_))
      throw std::runtime_error("web: the page has no canvas '" + selector_ + "'");
  }
  createContext();
}

WebCanvas::WebCanvas(std::string selector, int width, int height)
    : selector_(std::move(selector)),
      width_(width),
      height_(height),
      pixelWidth_(width),
      pixelHeight_(height),
      fixed_(true) {
  if (!pomvale_place_canvas(selector_.c_str(), 0, 0, width_, height_, pixelWidth_, pixelHeight_))
    throw std::runtime_error("web: the page has no canvas '" + selector_ + "'");
  createContext();
}

void WebCanvas::createContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_TRUE;
  attributes.enableExtensionsByDefault = EM_TRUE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(selector_.c_str(), &attributes);
  // Emscripten reports failure as zero or a negative code, which goes into the message.
  if (context <= 0)
    throw std::runtime_error("web: this browser gives no WebGL2 context (" +
                             std::to_string(context) + ")");
  context_ = static_cast<int>(context);
  makeCurrent();
}

WebCanvas::~WebCanvas() {
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebCanvas::makeCurrent() {
  emscripten_webgl_make_context_current(context_);
}

bool WebCanvas::refit() {
  // A fixed window keeps its scale of 1 and its corner at 0, so page and window coordinates stay
  // equal.
  if (fixed_) return false;
  double pageWidth = 0, pageHeight = 0, ratio = 1;
  pomvale_viewport(&pageWidth, &pageHeight, &ratio);
  if (pageWidth < 1 || pageHeight < 1) return false;
  // The tighter side sets the scale: a window of 800 x 600 on a page of 1000 x 600 gets min(1.25,
  // 1) = 1 and a left edge of 100. With a device ratio of 2 its drawing buffer is 1600 x 1200.
  const double fit = std::min(pageWidth / width_, pageHeight / height_);
  const double cssWidth = width_ * fit, cssHeight = height_ * fit;
  const double left = std::round((pageWidth - cssWidth) / 2);
  const double top = std::round((pageHeight - cssHeight) / 2);
  const int pixelWidth = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  if (fit == fit_ && left == left_ && top == top_ && pixelWidth == pixelWidth_ &&
      pixelHeight == pixelHeight_)
    return false;
  if (!pomvale_place_canvas(selector_.c_str(), left, top, cssWidth, cssHeight, pixelWidth,
                            pixelHeight))
    throw std::runtime_error("web: the page has no canvas '" + selector_ + "'");
  // Stored only once the page has taken the placement, so a throw above leaves the old mapping
  // whole.
  fit_ = fit;
  left_ = left;
  top_ = top;
  pixelWidth_ = pixelWidth;
  pixelHeight_ = pixelHeight;
  return true;
}

// The inverse of toPage(): with a left edge of 100 and a scale of 2, page x 300 is window x 100.
engine::Point WebCanvas::toWindow(engine::Point page) const {
  return {(page.x - left_) / fit_, (page.y - top_) / fit_};
}

engine::Point WebCanvas::toPage(engine::Point window) const {
  return {left_ + window.x * fit_, top_ + window.y * fit_};
}

}  // namespace platform::web
