/*
 * Spawns falling shapes, steps them each frame and passes catches and knocks on to the owner's
 * callback. A shape knows its slot in `arFugers` and reports back by that index, so slots are
 * emptied, not erased, while other shapes are alive.
 */
#include "game/veiw/games/gameHippo/Game1.h"

#include <algorithm>
#include <cmath>

#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/veiw/games/gameHippo/Game1Fugure.h"

namespace game {

Game1::Game1(std::function<void(bool good)> toEat) : toEat_(std::move(toEat)) {
  name = "game1";
  gameAnimalPseudo = createClip("game1Toucher");
  gameAnimalPseudo->name = "gameAnimalPseudo";
  gameAnimalPseudo->alpha = 0;
  gameAnimalPseudo->mouseEnabled = false;
  gameAnimalPseudo->y = PomvaleModel::ORIGINAL_HEIGHT;
  addChild(gameAnimalPseudo);
}

int Game1::difficultyAt(int tickCount, int repeatCount) {
  // Ticks times repeats over 1000, rounded: tick 30 of 100 gives 3.
  return int(std::lround(double(tickCount) * repeatCount / 100.0 / 10.0));
}

void Game1::toLoop(int tickCount, int repeatCount) {
  const int d = difficultyAt(tickCount, repeatCount);
  // At most one shape is added per call. Difficulty 0 allows one shape at a time and 3 allows
  // four, up to the cap.
  if (cnt <= d && cnt < MAX_SHAPES) {
    auto shape =
        std::make_shared<Game1Fugure>(*this, d, std::uint32_t(arFugers.size()), gameAnimalPseudo);
    arFugers.push_back(shape);
    addChild(shape);
    ++cnt;
  }
  // A step may remove its shape (and empty the list): walk copies.
  const auto shapes = arFugers;
  // The copied pointers also keep a shape alive while its own step is removing it.
  for (const auto& shape : shapes)
    if (shape && shape->parent() == this) shape->toLoop();
}

void Game1::toEatFigure(std::uint32_t index) {
  removeFigure(index);
  if (toEat_) toEat_(true);
}

void Game1::toCrashFigure(std::uint32_t index) {
  (void)index;  // a knocked shape flies on until it leaves the screen
  if (toEat_) toEat_(false);
}

void Game1::toDeleteFigure(std::uint32_t index) {
  removeFigure(index);
}

void Game1::removeFigure(std::uint32_t index) {
  // An index whose slot is already empty is ignored, so `cnt` drops once per shape.
  if (index >= arFugers.size() || !arFugers[index]) return;
  const auto shape = std::move(arFugers[index]);
  arFugers[index].reset();
  shape->toDelete();
  removeChild(shape.get());
  --cnt;
  // Indices may start again from 0 only when no living shape still holds one.
  if (std::all_of(arFugers.begin(), arFugers.end(), [](const auto& s) { return !s; }))
    arFugers.clear();
}

void Game1::toDelete() {
  for (auto& shape : arFugers)
    if (shape) shape->toDelete();
  arFugers.clear();
  cnt = 0;
  toEat_ = nullptr;
  removeChildren();
  gameAnimalPseudo.reset();
}

}  // namespace game
