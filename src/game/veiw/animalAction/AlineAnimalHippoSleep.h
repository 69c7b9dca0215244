#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/tween/easing.h"

#include "game/veiw/AloneAnimal.h"

namespace game {

// The sleeping animal: its curled-up clip slides in from the right with a
// motion blur and sleeps until the game clock wakes it at 06:00; then it slides
// out to the left. It keeps the eyes and head of the figure before it, which
// no longer show, and has no whole-figure tint.
class AlineAnimalHippoSleep : public AloneAnimal {
 public:
  // By animal number; the hippo's does not animate, the others breathe.
  static constexpr std::array<const char*, 6> SLEEP_CLIPS = {"hypoSleeping",   "madmaSleepmc",
                                                             "narySleepmc",    "girafeSleepmc",
                                                             "gazelleSleepmc", "lionSleepmc"};
  static constexpr double SLEEP_RISE = 100;

  explicit AlineAnimalHippoSleep(std::uint32_t num);

  void toCreate() override;
  void toDeleteViz() override;

  // Where the clip was at the last update of a slide, for the blur.
  double prevX = 0;
  // Sliding in, asleep or sliding out, for dumps.
  const char* state() const;

 protected:
  void prepareForDelete() override;

 private:
  void slide(double toX, engine::Ease ease, double blurFactor, std::function<void()> done);

  bool arrived_ = false;
  bool leaving_ = false;
};

}  // namespace game
