#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/display/node.h"

namespace game {

class TargetBubbleAlone;

// The soap bubbles that rise around the animal in the shower. Placed at the
// animal's feet; it keeps spawning new bubbles for as long as it lives.
class TargetBubbles : public engine::Node {
 public:
  // The chance, at each frame tick, that one more bubble rises.
  static constexpr double SPAWN_CHANCE = 0.2;

  TargetBubbles();
  ~TargetBubbles() override;

  // A handful of 15 to 25 bubbles (many) or a single one around (x, y).
  void addNewTargetBall(double x, double y, bool many = true);
  // A bubble has risen out: it ends and leaves the layer.
  void readyForDelete(std::uint32_t index);
  void toDelete();

  // One entry per bubble made since the list was last emptied; empty where
  // the bubble has gone.
  std::vector<std::shared_ptr<TargetBubbleAlone>> arBalls;

  std::size_t liveBubbles() const;
  bool spawning() const { return spawn_.active(); }

 private:
  engine::Subscription spawn_;
};

}  // namespace game
