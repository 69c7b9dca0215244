/*
 * Fills the sky with clouds and birds and moves them left by a fixed step on each frame. `start`
 * places them at random and subscribes `drift` to the frame clock; `drift` sends a clip that has
 * passed the left edge back to one fixed x on the right, at a new height. Dropping the
 * subscription stops the motion but leaves the clips where they are.
 */
#include "game/veiw/games/gameBirds/screenObject/Background.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "game/GameAssets.h"

namespace game {

namespace {

double random() {
  return engine::Context::current().random().next();
}

// 1 to `count`, raised to a whole number as the sky has always done.
int randomFrame(int count) {
  // A draw of 0 stays 0 after rounding up, so the clamp lifts it to frame 1; with a count of 5, a
  // draw of 0.5 gives 2.5 and then 3.
  return std::clamp(static_cast<int>(std::ceil(random() * count)), 1, count);
}

bool leftTheSky(const engine::Node& n) {
  return n.bounds(n.parent()).right() < 0;
}

}  // namespace

Background::Background(std::shared_ptr<engine::Node> sky) : sky_(std::move(sky)) {}

void Background::start() {
  for (int i = 0; i < CLOUDS; ++i) {
    auto cloud = createClip("Cloud");
    cloud->gotoAndStop(randomFrame(CLOUD_LOOKS));
    cloud->alpha = 0.3 + random() / 2;
    cloud->scaleX = cloud->scaleY = 0.5 + random() * 0.5;
    cloud->x = BAND_WIDTH * i + random() * BAND_WIDTH;
    cloud->y = random() * CLOUD_MAX_Y;
    sky_->addChild(cloud);
    clouds_.push_back(cloud);
  }
  for (int i = 0; i < BIRDS; ++i) {
    auto bird = createClip("Bird");
    bird->gotoAndPlay(randomFrame(BIRD_FRAMES));
    bird->x = BAND_WIDTH * i + random() * BAND_WIDTH;
    bird->y = random() * BIRD_MAX_Y;
    sky_->addChild(bird);
    birds_.push_back(bird);
  }
  frameTick_ = engine::Context::current().clock().onFrame([this] { drift(); });
}

void Background::drift() {
  for (const auto& cloud : clouds_) {
    cloud->x -= CLOUD_SPEED;
    if (leftTheSky(*cloud)) {
      cloud->x = COME_BACK_X;
      cloud->y = random() * CLOUD_MAX_Y;
      cloud->gotoAndStop(randomFrame(CLOUD_LOOKS));
    }
  }
  for (const auto& bird : birds_) {
    bird->x -= BIRD_SPEED;
    if (leftTheSky(*bird)) {
      bird->x = COME_BACK_X;
      bird->y = random() * BIRD_MAX_Y;
    }
  }
}

}  // namespace game
