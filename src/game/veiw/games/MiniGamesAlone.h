#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display/node.h"

namespace game {

// A mini-game opened on its own on the canvas (`--mini-game NAME`), set up the
// way the hub's host sets it up, so it can be played and tested before and
// beside the hub.
class MiniGameAlone : public engine::Node {
 public:
  // Ends every listener, timer and tween of the game; the node is then removed.
  virtual void toDelete() = 0;
};

struct MiniGameEntry {
  std::string name;  // the command line's NAME
  std::shared_ptr<MiniGameAlone> (*create)();
};

// Every mini-game that can be opened alone, one row each.
const std::vector<MiniGameEntry>& miniGamesAlone();
bool isMiniGameAlone(const std::string& name);
// The game of that name, or nothing for a name not in the table.
std::shared_ptr<MiniGameAlone> createMiniGameAlone(const std::string& name);

}  // namespace game
