/*
 * Attaches the game's shell at construction, while toCreate() starts it later.
 */
#include "game/veiw/games/AdditionGame3.h"

namespace game {

AdditionGame3::AdditionGame3(Games* prevObj) : AdditionGame(prevObj) {
  name = "additionGame3";
  addChild(knockDown_);
}

}  // namespace game
