#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

class StarCrushes;

// One star of a burst: thrown up with a spin, pulled down one unit per tick
// each tick, gone once it leaves the canvas at a side or the bottom.
class StarCrushAlone : public engine::Node {
 public:
  static constexpr double ay = 1;

  StarCrushAlone(StarCrushes& layer, std::size_t index, int picture);
  void toDelete();

  std::shared_ptr<engine::Clip> mc;
  double vx = 0, vy = 0, rotationV = 0;
  std::size_t index;

 private:
  void step();

  StarCrushes& layer_;
  engine::Subscription motion_;
};

}  // namespace game
