#pragma once

#include "engine/display/node.h"

namespace game {

class Games;

// A host of one mini-game inside the hub: it sets the game up, starts it, and
// ends it again. `prevObj` is the hub that made it (none when the game is
// opened alone on the canvas).
class AdditionGame : public engine::Node {
 public:
  explicit AdditionGame(Games* prevObj) : prevObj(prevObj) {}

  virtual void toCreate() = 0;
  virtual void toDelete() = 0;

 protected:
  Games* prevObj;
};

}  // namespace game
