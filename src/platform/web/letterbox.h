#pragma once

#include <algorithm>
#include <cmath>

namespace platform::web {

// Where the design canvas sits in the page: scaled to fit whole and centred,
// the rest left to black bars. The corner is on whole CSS pixels (halves up)
// so the canvas edges stay sharp; the size keeps its fraction.
struct Letterbox {
  double scale = 1, x = 0, y = 0, width = 0, height = 0;

  // A point of the page (CSS pixels from its top left) in design units.
  double designX(double pageX) const { return (pageX - x) / scale; }
  double designY(double pageY) const { return (pageY - y) / scale; }
};

inline Letterbox letterbox(double viewWidth, double viewHeight, double designWidth,
                           double designHeight) {
  Letterbox box;
  box.scale = std::min(viewWidth / designWidth, viewHeight / designHeight);
  box.width = designWidth * box.scale;
  box.height = designHeight * box.scale;
  box.x = std::floor((viewWidth - box.width) / 2 + 0.5);
  box.y = std::floor((viewHeight - box.height) / 2 + 0.5);
  return box;
}

}  // namespace platform::web
