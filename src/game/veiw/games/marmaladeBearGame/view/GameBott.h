#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/shape.h"

namespace game::match3 {

// The invisible surface over the board that turns clicks into cells.
class GameBott : public engine::Node {
 public:
  GameBott();
  // Never subscribes twice, however often it is enabled.
  void toEnabled(bool on);
  bool enabled() const { return click_.active(); }
  void toDelete();

 private:
  std::shared_ptr<engine::Shape> bott_;
  engine::Subscription click_;
};

}  // namespace game::match3
