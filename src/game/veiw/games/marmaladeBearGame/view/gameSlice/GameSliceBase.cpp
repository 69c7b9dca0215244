/*
 * Supplies default win effects for tiles, built on one fade of the overlay. The win layer polls
 * readyForWinEffect, so an effect clears it on starting and sets it when its tween ends.
 */
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceBase.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"

namespace game::match3 {

GameSliceBase::GameSliceBase(unsigned kind)
    : bearTypeNum(kind), mc(std::make_shared<engine::Clip>()) {}

void GameSliceBase::toDelete() {
  // Overlay tweens are registered under `mc`, so removing the tile's own would leave them running.
  engine::Context::current().tweens().removeTweens(mc);
  engine::Context::current().tweens().removeTweens(weak_from_this());
}

// With t1 at 0.4 this takes 0.9 s, matching the domino's flattening plus its 0.5 s rise.
void GameSliceBase::toWinEffect_3(double t1, double /*t2*/) {
  readyForWinEffect = false;
  // A plain tile has no picture to squash; it is ready after the squash's time.
  fadeOverlay(t1 + 0.5, 0, 0);
}

void GameSliceBase::toWinEffect_4() {
  // The win layer must have set both shifts beforehand.
  fadeOverlay(0.2, pointForWin4X, pointForWin4Y);
}

void GameSliceBase::toWinEffect_5() {
  fadeOverlay(0.2 + engine::Context::current().random().next() / 2, 0, 0);
}

void GameSliceBase::fadeOverlay(double seconds, double dx, double dy) {
  readyForWinEffect = false;
  mc->filters = {engine::GlowFilter{.color = 0xFFFFFF}};
  std::weak_ptr<engine::Node> self = weak_from_this();
  // Even an overlay with nothing to show serves as the effect's clock.
  engine::Context::current().tweens().add(
      mc, {{"x", mc->x + dx}, {"y", mc->y + dy}, {"alpha", 0}},
      {.time = seconds, .transition = engine::Ease::InCirc, .onComplete = [self] {
         if (auto tile = std::static_pointer_cast<GameSliceBase>(self.lock()))
           tile->readyForWinEffect = true;
       }});
}

}  // namespace game::match3
