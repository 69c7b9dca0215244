/*
 * Keeps one canvas-sized shape and tweens its alpha up in toCreate() and down in toDeleteViz().
 * The faded shape stays in place until toDelete() removes it; both calls do nothing without a
 * shape.
 */
#include "game/veiw/animalAction/AnimalActionSleep.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/PomvaleModel.h"

namespace game {

namespace {
constexpr double kFadeInSeconds = 1;
constexpr double kFadeOutSeconds = 0.4;
}  // namespace

AnimalActionSleep::AnimalActionSleep() {
  name = "animalActionSleep";
}

void AnimalActionSleep::toCreate() {
  black = std::make_shared<engine::Shape>();
  black->name = "black";
  black->graphics().beginFill(VEIL_COLOR);
  black->graphics().drawRect(0, 0, PomvaleModel::ORIGINAL_WIDTH, PomvaleModel::ORIGINAL_HEIGHT);
  // The veil covers the whole canvas, so it would otherwise catch the presses meant for what lies
  // beneath.
  black->mouseEnabled = false;
  black->alpha = 0;
  addChild(black);
  engine::Context::current().tweens().add(black, {{"alpha", VEIL_ALPHA}}, {.time = kFadeInSeconds});
}

void AnimalActionSleep::toDeleteViz() {
  if (!black) return;
  auto& tweens = engine::Context::current().tweens();
  // Waking during the fade-in drops that tween, and the fade-out starts from the alpha reached so
  // far.
  tweens.removeTweens(black);
  tweens.add(black, {{"alpha", 0}}, {.time = kFadeOutSeconds});
}

void AnimalActionSleep::toDelete() {
  if (!black) return;
  engine::Context::current().tweens().removeTweens(black);
  black->graphics().clear();
  removeChild(black.get());
  black.reset();
}

}  // namespace game
