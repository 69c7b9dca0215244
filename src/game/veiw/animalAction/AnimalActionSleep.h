#pragma once

#include <memory>

#include "engine/display/shape.h"
#include "game/veiw/animalAction/AnimalActionBase.h"

namespace game {

// The night over the sleeping animal: a dark veil above the figure that fades
// in while it slides in and fades out when it wakes.
class AnimalActionSleep : public AnimalActionBase {
 public:
  static constexpr std::uint32_t VEIL_COLOR = 0x0D242C;
  static constexpr double VEIL_ALPHA = 0.7;

  AnimalActionSleep();
  void toCreate() override;
  void toDeleteViz() override;
  void toDelete() override;

  std::shared_ptr<engine::Shape> black;
};

}  // namespace game
