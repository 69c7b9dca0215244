#pragma once

#include <memory>

#include "game/Pomvale.h"

namespace game {

// The device build's entry: the same game, without letterbox bars, starting
// after a short black pause, and listening to the application's own notices.
class PomvaleAndr : public Pomvale {
 public:
  static std::shared_ptr<PomvaleAndr> create(EntryPlatform platform);

 private:
  explicit PomvaleAndr(EntryPlatform platform);
  void onDeactivate();
};

}  // namespace game
