#pragma once

#include <cstdint>

namespace game {

// What the game clock asks of the care scene's roster of animal figures
// (AloneAnimalArray) every game hour.
class AloneAnimalArrayContract {
 public:
  virtual ~AloneAnimalArrayContract() = default;

  // The live figure, if any, shows dirt for this cleanliness (0 to 100).
  virtual void toChangeCleanForBody(std::uint32_t clean) = 0;
};

}  // namespace game
