#pragma once

#include <array>
#include <cstdint>

#include "engine/core/subscription.h"
#include "game/veiw/AloneAnimal.h"

namespace game {

// The animal as it comes to eat: it bounds in from the right edge with a
// motion blur, waits for its food with the eyes and head of its usual rig,
// and at the end rises a little as it shrinks away.
class AlineAnimalHippoEat : public AloneAnimal {
 public:
  static constexpr double ENTRANCE_TIME = 0.5;
  static constexpr double EXIT_TIME = 0.5;
  static constexpr double EXIT_RISE = 150;
  static constexpr double BLUR_PER_UNIT = 10;
  // How far above the bottom edge the eat figure rests, by animal number.
  static constexpr std::array<double, 6> EAT_RESTING_RISE = {100, 180, 120, 250, 180, 250};
  static constexpr const char* LEMUR_EAT_CLIP = "naryForEat";

  explicit AlineAnimalHippoEat(std::uint32_t num) : AloneAnimal(num) { name = "aloneAnimalEat"; }

  void toCreate() override;
  void toDeleteViz() override;

 protected:
  void prepareForDelete() override;

 private:
  void blurByMotion();
  void stopMotion();

  double previousX_ = 0;
  bool leaving_ = false;
};

}  // namespace game
