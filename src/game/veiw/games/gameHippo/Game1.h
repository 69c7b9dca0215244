#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

class Game1Fugure;

// The shape game of the play action: shapes fall from the top, more of them
// as the game goes on; the catcher at the bottom edge follows the animal.
// Caught foods and touched non-foods are told to the owner.
class Game1 : public engine::Node {
 public:
  static constexpr int MAX_SHAPES = 5;

  // `toEat(good)`: a food was caught (true) or another shape touched (false).
  explicit Game1(std::function<void(bool good)> toEat);

  // One frame of the game, its difficulty from how far the game's timer is.
  void toLoop(int tickCount, int repeatCount);
  void toEatFigure(std::uint32_t index);
  void toCrashFigure(std::uint32_t index);
  void toDeleteFigure(std::uint32_t index);
  void toDelete();

  static int difficultyAt(int tickCount, int repeatCount);

  std::shared_ptr<engine::Clip> gameAnimalPseudo;
  std::vector<std::shared_ptr<Game1Fugure>> arFugers;
  int cnt = 0;

 private:
  void removeFigure(std::uint32_t index);

  std::function<void(bool)> toEat_;
};

}  // namespace game
