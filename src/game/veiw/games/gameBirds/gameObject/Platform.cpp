/*
 * Builds the art of platforms and walls to a given length.
 */
#include "game/veiw/games/gameBirds/gameObject/Platform.h"

#include <cmath>

#include "game/GameAssets.h"

namespace game {

Platform::Platform(double length) {
  auto art = createClip("Platform");
  art->stop();
  // A length of 150 gives a scale of 1.5; 0 leaves the art unscaled.
  if (length != 0) art->scaleX = length / ART_LENGTH;
  addChild(art);
}

Wall::Wall(double length) {
  auto art = createClip("Wall");
  art->stop();
  addChild(art);
  holder_ = art->find("wallBlockHolder");
  if (!holder_) {
    holder_ = std::make_shared<engine::Node>();
    art->addChild(holder_);
  }
  // Rounds up: length 50 takes 3 blocks at 0, 20 and 40, and the holder then moves up 30.
  const int blocks = static_cast<int>(std::ceil(length / BLOCK_SIZE));
  for (int i = 0; i < blocks; ++i) {
    auto block = createClip("WallBlock");
    block->stop();
    block->y = i * BLOCK_SIZE;
    holder_->addChild(block);
  }
  holder_->y -= blocks * BLOCK_SIZE / 2;
}

}  // namespace game
