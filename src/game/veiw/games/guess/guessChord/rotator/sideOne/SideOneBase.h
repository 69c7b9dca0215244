#pragma once

#include "game/veiw/games/guess/guessChord/rotator/SideAbstract.h"

namespace game {

// The face of a card.
class SideOneBase : public SideBase {
 public:
  using SideBase::SideBase;
};

}  // namespace game
