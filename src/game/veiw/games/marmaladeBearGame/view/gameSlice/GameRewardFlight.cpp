/*
 * Runs a frame-by-frame approach and a timed shrink side by side; the shrink alone decides when
 * `arrived` runs, wherever the reward is by then.
 */
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameRewardFlight.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"

namespace game::match3 {

void flyAwayTo(const std::shared_ptr<engine::Node>& reward, engine::SubscriptionBag& subs, int toX,
               int toY, double time, std::function<void()> arrived) {
  auto& context = engine::Context::current();
  engine::Node* node = reward.get();
  subs += context.clock().onFrame([node, toX, toY] {
    // From 100 away, x has 80 then 64 left and y about 67 then 44, so the path bends.
    node->x += (toX - node->x) / 5;
    node->y += (toY - node->y) / 3;
  });
  context.tweens().add(
      reward, {{"scaleX", 0}, {"scaleY", 0}},
      {.time = time, .transition = engine::Ease::InCirc, .onComplete = std::move(arrived)});
}

}  // namespace game::match3
