#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

class TargetBubbles;

// One soap bubble of the shower: it rises steadily and sways about its own x
// like a soft, damped spring, and tells its layer when it has risen out.
class TargetBubbleAlone : public engine::Node {
 public:
  // How high above the layer's origin (the animal's feet) a bubble leaves.
  static constexpr double TOP_Y = -300;

  TargetBubbleAlone(TargetBubbles& layer, double x, double y, std::uint32_t num);
  void toDelete();

  std::shared_ptr<engine::Clip> mc;
  std::uint32_t num;
  double speedY;
  double pointX;
  double vx = 0;
  std::uint32_t k;
  double kv;

 private:
  void step();

  TargetBubbles& layer_;
  engine::Subscription frame_;
};

}  // namespace game
