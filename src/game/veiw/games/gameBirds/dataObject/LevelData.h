#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"

namespace game {

// Positions are centres in the game's 800 by 400 canvas, y downward.
struct PlatformData {
  engine::Point position;
  double length = 0;  // its width; a platform is 18 tall
};

struct WallData {
  engine::Point position;
  double length = 0;  // its height; a wall is 20 wide
};

struct BoxData {
  engine::Point position;  // a box is 30 by 30
};

// One level of the knock-down game.
struct LevelData {
  std::uint32_t time = 0;        // seconds on the level's clock
  std::uint32_t numOfBalls = 0;  // the one in the sling included
  std::vector<PlatformData> platforms;
  std::vector<WallData> walls;
  std::vector<BoxData> boxes;
};

}  // namespace game
