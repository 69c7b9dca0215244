#pragma once

#include "game/veiw/games/AdditionGame.h"
#include "game/veiw/games/marmaladeBearGame/MatchThreeHosting.h"

namespace game {

// Hosts the match-three board: every start begins with a score of 0; it runs
// until the hub closes.
class AdditionGame2 : public AdditionGame {
 public:
  explicit AdditionGame2(Games* prevObj) : AdditionGame(prevObj) { name = "additionGame2"; }

  void toCreate() override { hosted_ = match3::createMatchThreeIn(*this); }
  void toDelete() override { match3::deleteMatchThreeFrom(*this, hosted_); }

  const match3::MatchThreeHosted& hosted() const { return hosted_; }

 private:
  match3::MatchThreeHosted hosted_;
};

}  // namespace game
