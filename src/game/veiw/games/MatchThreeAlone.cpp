/*
 * Takes the host's position and scale onto itself, then builds the board as its own content;
 * toDelete() takes that board down again.
 */
#include "game/veiw/games/MatchThreeAlone.h"

namespace game {

MatchThreeAlone::MatchThreeAlone() {
  x = match3::HOST_X;
  y = match3::HOST_Y;
  scaleX = scaleY = match3::HOST_SCALE;
  hosted_ = match3::createMatchThreeIn(*this);
}

void MatchThreeAlone::toDelete() {
  match3::deleteMatchThreeFrom(*this, hosted_);
}

std::shared_ptr<MiniGameAlone> createMatchThreeAlone() {
  return std::make_shared<MatchThreeAlone>();
}

}  // namespace game
