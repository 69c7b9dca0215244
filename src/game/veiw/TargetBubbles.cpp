/*
 * Scatters bubbles around a point and, from the first addNewTargetBall on, keeps a frame handler
 * that adds single ones by chance. A bubble's number is its index in arBalls, so a bubble that
 * leaves only empties its slot and the others keep their numbers. When no live bubble is left the
 * list is cleared and numbering starts at 0 again.
 */
#include "game/veiw/TargetBubbles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "game/veiw/TargetBubbleAlone.h"

namespace game {

namespace {
double r() {
  return engine::Context::current().random().next();
}
}  // namespace

TargetBubbles::TargetBubbles() {
  name = "bubles";
}

TargetBubbles::~TargetBubbles() = default;

void TargetBubbles::addNewTargetBall(double x, double y, bool many) {
  const int n = many ? static_cast<int>(std::round(r() * 10)) + 15 : 1;
  for (int i = 0; i < n; ++i) {
    // Up to 50 to either side of x and 50 to 100 above y, cut to whole units.
    const double bx = std::trunc(x + r() * 100 - 50);
    const double by = std::trunc(y + r() * 50 - 100);
    auto ball = std::make_shared<TargetBubbleAlone>(*this, bx, by,
                                                    static_cast<std::uint32_t>(arBalls.size()));
    addChild(ball);
    arBalls.push_back(std::move(ball));
  }
  // The handler calls this same method, so without the check each spawned bubble would replace the
  // running subscription.
  if (!spawn_.active())
    spawn_ = engine::Context::current().clock().onFrame([this] {
      if (r() < SPAWN_CHANCE) addNewTargetBall(0, 0, false);
    });
}

void TargetBubbles::readyForDelete(std::uint32_t index) {
  if (index >= arBalls.size() || !arBalls[index]) return;
  const auto ball = std::move(arBalls[index]);  // kept alive until its own handler has returned
  ball->toDelete();
  removeChild(ball.get());
  if (std::none_of(arBalls.begin(), arBalls.end(), [](const auto& b) { return b != nullptr; })) {
    arBalls.clear();
    removeChildren();
  }
}

void TargetBubbles::toDelete() {
  spawn_.reset();
  for (auto& ball : arBalls)
    if (ball) ball->toDelete();
  arBalls.clear();
  removeChildren();
}

std::size_t TargetBubbles::liveBubbles() const {
  return static_cast<std::size_t>(
      std::count_if(arBalls.begin(), arBalls.end(), [](const auto& b) { return b != nullptr; }));
}

}  // namespace game
