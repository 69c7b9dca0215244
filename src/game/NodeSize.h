#pragma once

#include "engine/display/node.h"

namespace game {

// A node's width and height as its parent sees them (its drawing's box times
// its scale), and the scale that gives it a wanted size.
inline double nodeWidth(const engine::Node& n) {
  return n.bounds(&n).width * n.scaleX;
}
inline double nodeHeight(const engine::Node& n) {
  return n.bounds(&n).height * n.scaleY;
}
inline double scaleForWidth(const engine::Node& n, double width) {
  const double own = n.bounds(&n).width;
  return own > 0 ? width / own : 1;
}
inline double scaleForHeight(const engine::Node& n, double height) {
  const double own = n.bounds(&n).height;
  return own > 0 ? height / own : 1;
}

}  // namespace game
