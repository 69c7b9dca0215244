#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

// The speaker in the top-right corner of the first screen and the map: a tap
// turns the music on or off (PomvaleSound::toSwitchMusic). Small and out of
// the way of the game's buttons; it makes no click of its own.
//
// Its art, the clip `musicSwitchMc`, shows frame 1 ("off") or 2 ("on").
class MusicSwitch : public engine::Node {
 public:
  static constexpr const char* SYMBOL = "musicSwitchMc";
  static constexpr double X = 1540;
  static constexpr double Y = 62;
  static constexpr int FRAME_OFF = 1;
  static constexpr int FRAME_ON = 2;

  MusicSwitch();
  ~MusicSwitch() override;

  void toDelete();
  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }

 private:
  void show();

  std::shared_ptr<engine::Clip> mc_;
  engine::SubscriptionBag subs_;
};

}  // namespace game
