#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/text_field.h"

namespace game {

// Counts the level-over screen's score up, five at a time, to a running total
// that grows over the whole game.
class ScoreAnimation {
 public:
  static constexpr std::int64_t STEP = 5;

  ScoreAnimation(std::shared_ptr<engine::Clip> score, std::shared_ptr<engine::TextField> highScore);
  ScoreAnimation(const ScoreAnimation&) = delete;
  ScoreAnimation& operator=(const ScoreAnimation&) = delete;

  // Adds a level's score (rounded to fives) to the total and starts counting.
  void toChange(std::int64_t score);
  void stop() { counting_.reset(); }

  std::int64_t scoreSum() const { return scoreSum_; }
  bool counting() const { return counting_.active(); }

 private:
  void step();

  std::shared_ptr<engine::Clip> score_;
  std::shared_ptr<engine::TextField> txtScore_, txtHighScore_;
  std::int64_t scoreSum_ = 0;
  std::int64_t shown_ = 0;
  engine::Subscription counting_;
};

}  // namespace game
