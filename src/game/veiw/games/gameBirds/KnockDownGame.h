#pragma once

#include "game/veiw/games/gameBirds/KnockDownGameClassKav.h"

namespace game {

// The knock-down game as a build of its own would hold it. Its class-wide
// mute flags are the ones every sound effect of the game obeys; nothing sets
// them.
class KnockDownGame : public KnockDownGameClassKav {
 public:
  static inline bool musicMute = false;
  static inline bool soundEffectMute = false;
};

}  // namespace game
