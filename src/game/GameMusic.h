#pragma once

#include <memory>
#include <string>

#include "engine/audio/sound_service.h"
#include "engine/core/subscription.h"

namespace game {

// The welcome music: played at the model's music volume and started again at
// 10 ms each time it reaches its end, until told to stop.
class GameMusic {
 public:
  // Where a repeat starts, in ms: the tune's first moment is its lead-in.
  static constexpr double kRepeatFromMs = 10;
  // The tune's asset symbol.
  static constexpr const char* SYMBOL = "bgWelcome";

  GameMusic() = default;
  GameMusic(const GameMusic&) = delete;
  GameMusic& operator=(const GameMusic&) = delete;

  void toPlay(const std::string& id, bool play = true, double startMs = 0);
  void toChangeGameMusicVolume();
  bool playing() const { return channel_ != nullptr; }
  // The volume last given to the music, 0 to 1.
  double volume() const { return volume_; }

 private:
  void start(double startMs);
  static double modelVolume();

  std::string bgWelcome_ = SYMBOL;
  std::shared_ptr<engine::SoundChannel> channel_;
  engine::Subscription endListener_;
  double volume_ = 0;
  // Saved positions kept for a pause the game never makes.
  double pausePosition_ = -1;
  double resumePosition_ = -1;
};

}  // namespace game
