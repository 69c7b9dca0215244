#pragma once

#include <array>
#include <memory>

#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

// The three game icons of the hub, side by side across the middle of the
// canvas: the card game, the match-three board, the knock-down game.
class GameChoicer : public engine::Node {
 public:
  static constexpr double ICON_Y = 451;  // half the canvas height, rounded up
  static constexpr double ICON_SPACING = 500;

  GameChoicer();
  void toDelete();

  // The icon for choice n (1 to 3), or nothing once deleted.
  std::shared_ptr<engine::Clip> icon(unsigned num) const;

 private:
  std::array<std::shared_ptr<engine::Clip>, 3> icons_;  // game1, game2, game3
};

}  // namespace game
