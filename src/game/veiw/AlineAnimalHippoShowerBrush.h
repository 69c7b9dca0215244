#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

// The brush of the shower: it only changes pictures. Resting, `brush1` shows;
// while the child presses on the body, the brush of that half shows (`brush3`
// on the left, `brush2` on the right) at the frame of the pointer's height.
class AlineAnimalHippoShowerBrush {
 public:
  AlineAnimalHippoShowerBrush(const std::shared_ptr<engine::Clip>& figure,
                              std::shared_ptr<engine::Node> brushBott);
  ~AlineAnimalHippoShowerBrush();

  // The idle brush, and the area listens for a press.
  void toReady();
  void toDelete();

  // Which brush the child scrubs with (1 idle, 2 right, 3 left) and its frame, for dumps.
  int activeBrush() const { return active_; }
  int activeFrame() const;
  bool scrubbing() const { return scrubbing_; }

 private:
  void toIdle();
  void onDown(engine::Point local);
  void brushStep(engine::Point local);
  void fade(const std::shared_ptr<engine::Clip>& brush, double to, double time,
            bool circIn = false);
  void stopTweens();

  std::array<std::shared_ptr<engine::Clip>, 3> brushes_;  // brush1, brush2, brush3
  std::shared_ptr<engine::Node> area_;
  engine::Subscription down_;
  engine::SubscriptionBag scrub_;  // out, release and move, while pressed
  int active_ = 1;
  bool scrubbing_ = false;
};

}  // namespace game
