#pragma once

#include "engine/display/node.h"

namespace game::match3 {

// The cells under the tiles, each with its hidden selection highlight.
class GamePodl : public engine::Node {
 public:
  GamePodl();
  void toDelete();
};

}  // namespace game::match3
