#pragma once

#include <memory>

#include "engine/display/node.h"

namespace game::match3 {

class GameBody;
class ShakeBott;

// Where the hub puts the match-three host on the canvas. Its x is the one the
// card game's host has (worked out for a 640-wide board at 1.3).
inline constexpr double HOST_X = 384;
inline constexpr double HOST_Y = 50;
inline constexpr double HOST_SCALE = 1.5;
// The shake button, in the host's units.
inline constexpr double SHAKE_X = 600;
inline constexpr double SHAKE_Y = 200;

// What a host of the match-three game holds while the game runs.
struct MatchThreeHosted {
  std::shared_ptr<engine::Node> gameCont;
  std::shared_ptr<GameBody> game;
  std::shared_ptr<ShakeBott> shakeBott;
};

// Starts a game inside `host` the way the hub's host does: a score of 0, the
// board in its container, the shake button above it. The model knows the game
// and the button before the board is first evaluated.
MatchThreeHosted createMatchThreeIn(engine::Node& host);
// Ends the game completely and takes it out of `host`.
void deleteMatchThreeFrom(engine::Node& host, MatchThreeHosted& hosted);

}  // namespace game::match3
