#pragma once

#include <memory>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

// The knock-down game's sky: five clouds drifting slowly and five birds
// flying faster, each coming back from the right once it has left the canvas.
class Background {
 public:
  static constexpr int CLOUDS = 5, BIRDS = 5;
  static constexpr int CLOUD_LOOKS = 5, BIRD_FRAMES = 22;
  static constexpr double CLOUD_SPEED = 0.5, BIRD_SPEED = 2;
  static constexpr double BAND_WIDTH = 160;  // each one starts in its own fifth of the sky
  static constexpr double CLOUD_MAX_Y = 370, BIRD_MAX_Y = 390;
  static constexpr double COME_BACK_X = 820;

  explicit Background(std::shared_ptr<engine::Node> sky);
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  void start();
  void stop() { frameTick_.reset(); }
  const std::vector<std::shared_ptr<engine::Clip>>& clouds() const { return clouds_; }
  const std::vector<std::shared_ptr<engine::Clip>>& birds() const { return birds_; }

 private:
  void drift();

  std::shared_ptr<engine::Node> sky_;
  std::vector<std::shared_ptr<engine::Clip>> clouds_, birds_;
  engine::Subscription frameTick_;
};

}  // namespace game
