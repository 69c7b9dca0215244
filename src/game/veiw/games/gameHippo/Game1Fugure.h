#pragma once

#include <cstdint>
#include <memory>

#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

class Game1;

// One falling shape of the catching game: a food to catch or a toy or stone
// to dodge. It drifts sideways toward its own point while it falls ever
// faster; a dodged shape that touches the catcher is knocked away instead.
class Game1Fugure : public engine::Node {
 public:
  static constexpr double SHAPE_SCALE = 1.5;
  static constexpr int SHAPES_PER_KIND = 10;  // frames 1-10 non-food, 11-20 food

  Game1Fugure(Game1& game, int difficulty, std::uint32_t index,
              std::shared_ptr<engine::Node> catcher);

  // One frame tick of the shape.
  void toLoop();
  void toDelete();

  bool food = false;
  std::shared_ptr<engine::Clip> mc;
  double yv = 0, ya = 0, xv = 0;
  double pointX = 0;
  double rot = 0;
  bool wasPoint = false;
  std::uint32_t num;

 private:
  bool offScreen() const;
  void touched(const engine::Node& catcher);

  Game1* game_;
  std::weak_ptr<engine::Node> catcher_;
};

}  // namespace game
