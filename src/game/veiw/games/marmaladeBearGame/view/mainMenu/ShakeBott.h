#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/pixel_buffer.h"

namespace game::match3 {

// The shake button beside the board: the child's way out of a board without
// moves. Faded while the board is busy.
class ShakeBott : public engine::Node {
 public:
  static constexpr double DISABLED_ALPHA = 0.3;
  ShakeBott();
  // Never subscribes twice, however often it is enabled.
  void toEnabled(bool on);
  bool enabled() const { return click_.active(); }
  void toDelete();

 private:
  std::shared_ptr<engine::Bitmap> bitm_;
  engine::Subscription click_;
};

}  // namespace game::match3
