#pragma once

#include <memory>

#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

// A stone platform: its art is stretched to the platform's length.
class Platform : public engine::Node {
 public:
  static constexpr double ART_LENGTH = 100;  // the art's own width
  explicit Platform(double length);
};

// A wall, stacked from 20-unit blocks and centred on its position.
class Wall : public engine::Node {
 public:
  static constexpr double BLOCK_SIZE = 20;
  explicit Wall(double length);
  const std::shared_ptr<engine::Node>& wallBlockHolder() const { return holder_; }

 private:
  std::shared_ptr<engine::Node> holder_;
};

}  // namespace game
