/*
 * Makes the card game's model on first use and hands out that same object afterwards, so settings
 * last from one deal to the next.
 */
#include "game/veiw/games/guess/guessChord/model/GuessChordModel.h"

#include "game/veiw/games/guess/guessChord/rotator/RotatorBase.h"

namespace game {

GuessChordModel& GuessChordModel::getInstance() {
  static GuessChordModel instance{SingletonEnforce{}};
  return instance;
}

}  // namespace game
