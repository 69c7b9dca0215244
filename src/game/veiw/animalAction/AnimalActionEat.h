#pragma once

#include <memory>
#include <vector>

#include "game/veiw/animalAction/AnimalActionBase.h"
#include "game/veiw/animalAction/AnimalActionEatOneFood.h"

namespace game {

// The feeding wheel: one food this animal eats and two it does not, swinging
// in one after the other on a large invisible wheel above the animal. The
// right one always hangs upper left; there is no time limit and no penalty.
class AnimalActionEat : public AnimalActionBase {
 public:
  static constexpr double WHEEL_RADIUS = 800;
  // Position by position: the right food, then the two wrong ones.
  struct Slot {
    double grad;
    double delayMs;
  };
  static constexpr Slot SLOTS[3] = {{-105, 1000}, {-90, 1200}, {-75, 1400}};

  AnimalActionEat();
  void toCreate() override;
  void toDeleteViz() override;
  void toDelete() override;

  std::vector<std::shared_ptr<AnimalActionEatOneFood>> arFoods;
};

}  // namespace game
