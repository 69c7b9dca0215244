#pragma once

#include <memory>

#include "game/veiw/games/MiniGamesAlone.h"
#include "game/veiw/games/marmaladeBearGame/MatchThreeHosting.h"

namespace game {

// The match-three game alone on the canvas, placed and started as the hub's
// host does it.
class MatchThreeAlone : public MiniGameAlone {
 public:
  MatchThreeAlone();
  void toDelete() override;
  const match3::MatchThreeHosted& hosted() const { return hosted_; }

 private:
  match3::MatchThreeHosted hosted_;
};

std::shared_ptr<MiniGameAlone> createMatchThreeAlone();

}  // namespace game
