#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"

namespace game {

// The head of the current figure: its normal face (frame 1), the sick face
// (label "sick") and the chewing loop (label "eat" and the four frames after
// it). Feeding, healing and play make it chew; the cleanliness gauge makes it
// sick.
class AnimalHead {
 public:
  static constexpr int CHEW_FRAMES = 5;
  // Frame ticks per chewing frame, and the loops a chew lasts.
  static constexpr int TICKS_PER_FRAME = 3;
  static constexpr int CHEW_LOOPS = 5;
  static constexpr double NOD_ANGLE = 30;

  // A filthy animal shows its sick face from the start.
  explicit AnimalHead(std::shared_ptr<engine::Clip> head);
  ~AnimalHead();
  AnimalHead(const AnimalHead&) = delete;
  AnimalHead& operator=(const AnimalHead&) = delete;

  void toSick(bool on);
  // Chews five loops, nodding once; a new call starts the count again.
  void toEat();
  void toDelete();

  bool chewing() const { return chewing_.active(); }
  int loops() const { return loops_; }
  const std::shared_ptr<engine::Clip>& clip() const { return head_; }

 private:
  void chew();
  void endChewing();

  std::shared_ptr<engine::Clip> head_;
  int firstFrame_ = 0, endFrame_ = 0;
  int counter_ = 0, loops_ = 0;
  engine::Subscription chewing_;
};

}  // namespace game
