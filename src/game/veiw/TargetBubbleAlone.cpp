/*
 * Gives a bubble a random frame, size, opacity and motion, then moves it on each frame tick. Once
 * above TOP_Y it passes its number to the layer, which answers with toDelete.
 */
#include "game/veiw/TargetBubbleAlone.h"

#include <cmath>

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/veiw/TargetBubbles.h"

namespace game {

namespace {
double r() {
  return engine::Context::current().random().next();
}
}  // namespace

TargetBubbleAlone::TargetBubbleAlone(TargetBubbles& layer, double x, double y, std::uint32_t num)
    : num(num), layer_(layer) {
  name = "bubble";
  this->x = x;
  this->y = y;
  mc = createClip("hippoShowerBubles");
  mc->gotoAndStop(static_cast<int>(std::floor(r() * mc->totalFrames())) + 1);
  addChild(mc);
  scaleX = scaleY = r() * 0.5 + 0.2;
  alpha = r() * 0.5 + 0.5;
  // Between -6 and -1, so y falls on each tick.
  speedY = r() * 5 - 6;
  pointX = x + std::round(r() * 200 - 100);
  k = static_cast<std::uint32_t>(std::round(r() * 20 + 100));
  kv = 1 - r() / 20;
  frame_ = engine::Context::current().clock().onFrame([this] { step(); });
}

// Only distance / k is added per tick: 60 units off with k = 120 adds 0.5 before kv damps it.
void TargetBubbleAlone::step() {
  vx = (vx + (pointX - x) / k) * kv;
  x += vx;
  y += speedY;
  if (y < TOP_Y) layer_.readyForDelete(num);  // may end this bubble: nothing after it
}

void TargetBubbleAlone::toDelete() {
  frame_.reset();
  if (mc) removeChild(mc.get());
  mc.reset();
}

}  // namespace game
