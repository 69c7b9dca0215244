#pragma once

#include <cstdint>
#include <memory>

#include "engine/display/node.h"

namespace game {

// What the play screen keeps on every body of its world: what the body is,
// the node that shows it, and the hits waiting for their sound.
struct PhysicsUserData {
  static constexpr std::uint32_t TYPE_BALL = 1;
  static constexpr std::uint32_t TYPE_PLATFORM = 2;  // platforms, walls, the ledge and the post
  static constexpr std::uint32_t TYPE_BOX = 3;

  explicit PhysicsUserData(std::uint32_t type, std::shared_ptr<engine::Node> display = nullptr)
      : type(type), display(std::move(display)) {}

  std::uint32_t type;
  std::shared_ptr<engine::Node> display;
  bool hittedAnything = false;
  bool hittedBox = false;
  bool hittedPlatform = false;
  double hitBoxIntensity = 0;
  double hitPlatformIntensity = 0;
};

}  // namespace game
