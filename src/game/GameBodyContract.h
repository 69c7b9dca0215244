#pragma once

#include <string>

namespace game {

// What the model and the game clock ask of the care scene (GameBody) while it
// is open.
class GameBodyContract {
 public:
  virtual ~GameBodyContract() = default;

  // A meal fell due; the reason is AnimalStateObject::TIME_FOR_EAT.
  virtual void timeHasCome(const std::string& kind) = 0;
  // Show the pose the model now holds.
  virtual void toNewPoze() = 0;
};

}  // namespace game
