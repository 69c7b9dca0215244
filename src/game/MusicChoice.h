#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/subscription.h"

namespace engine {
class LocalStore;
}

namespace game {

// Whether the family wants the welcome music. The game's own setting keeps it
// silent (`soundVol` 0); the music switch lets a grown-up turn it on, and the
// choice is remembered in a store of its own, so the game's save keeps exactly
// its keys. Off until someone turns it on. Scenario dumps show it as
// "music": {"on": ..., "volume": percent}.
class MusicChoice {
 public:
  static constexpr const char* STORE_NAME = "PomvaleMusic";
  static constexpr const char* MUSIC_ON_KEY = "musicOn";
  // The music's volume in percent once it is on, unless the run was started
  // with a volume of its own.
  static constexpr std::uint32_t ON_VOLUME = 70;

  // Reads the remembered choice; a choice of "on" gives the model's music a
  // volume when it has none.
  MusicChoice();
  ~MusicChoice();
  MusicChoice(const MusicChoice&) = delete;
  MusicChoice& operator=(const MusicChoice&) = delete;

  bool on() const;
  // Sets the model's music volume and remembers the choice at once.
  void setOn(bool on);

 private:
  engine::LocalStore* store_ = nullptr;
  std::unique_ptr<engine::LocalStore> ownStore_;  // when the run has no saves
  std::uint32_t onVolume_ = ON_VOLUME;
  engine::Subscription inspection_;
};

}  // namespace game
