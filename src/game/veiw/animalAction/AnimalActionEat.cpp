/*
 * Draws one good and two bad foods for the current animal and builds an item for each, all centred
 * on the bottom edge with an angle and delay from SLOTS. Fading out and ending are passed on to
 * the items through arFoods.
 */
#include "game/veiw/animalAction/AnimalActionEat.h"

#include <algorithm>
#include <string>

#include "engine/core/context.h"
#include "game/PomvaleModel.h"

namespace game {

namespace {

// One entry of a list, each equally likely.
const std::string& anyOf(const std::vector<std::string>& foods) {
  auto& random = engine::Context::current().random();
  // With 4 foods a draw of 0.6 gives 2.4, so index 2. The list must not be empty, or size() - 1
  // would wrap around; toCreate checks that.
  const auto index = static_cast<std::size_t>(random.next() * static_cast<double>(foods.size()));
  return foods[std::min(index, foods.size() - 1)];
}

}  // namespace

AnimalActionEat::AnimalActionEat() {
  name = "animalActionEat";
}

void AnimalActionEat::toCreate() {
  const auto& model = PomvaleModel::getInstance();
  const std::size_t n = model.curentAnimalNow;
  // An animal lacking either list gets no items, and the later steps then loop over nothing.
  if (n >= model.arAnimalsFood.size() || n >= model.arAnimalsFoodBad.size()) return;
  const auto& good = model.arAnimalsFood[n];
  const auto& bad = model.arAnimalsFoodBad[n];
  if (good.empty() || bad.empty()) return;
  // Drawn independently: the two wrong foods may be the same.
  const std::string foods[3] = {anyOf(good), anyOf(bad), anyOf(bad)};
  for (unsigned num = 0; num < 3; ++num) {
    // The good food sits at index 0, so num == 0 marks the right one.
    auto food = std::make_shared<AnimalActionEatOneFood>(
        *this, WHEEL_RADIUS, num, foods[num], SLOTS[num].grad, SLOTS[num].delayMs, num == 0);
    food->x = PomvaleModel::ORIGINAL_WIDTH / 2;
    food->y = PomvaleModel::ORIGINAL_HEIGHT;
    arFoods.push_back(food);
    addChild(food);
  }
}

void AnimalActionEat::toDeleteViz() {
  for (auto& food : arFoods) food->toDeleteViz();
}

void AnimalActionEat::toDelete() {
  for (auto& food : arFoods) food->toDelete();
  removeChildren();
  arFoods.clear();
}

}  // namespace game
