#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"
#include "engine/time/timer.h"
#include "game/graph/KavColorTransform.h"
#include "game/veiw/AloneAnimal.h"

namespace game {

// The healing figure (a figure, despite its name): the animal comes in with a
// feverish tint and chews its medicine while its head pulses green, fainter
// each time. Healing makes it clean at once; after 4 s the usual pose returns.
class AnimalActionSick : public AloneAnimal {
 public:
  struct Placement {
    const char* clip;
    double rise;  // above the bottom edge, before GAME_SCALE
    double scale;
    double x;
  };
  // By animal number.
  static constexpr std::array<Placement, 6> SICK_CLIPS = {{
      {"hippo_poseSick", 100, 1, 800},
      {"madma_poseUsialSick", 180, 1, 800},
      {"nary_poseSick", 100, 1, 800},
      {"girafe_poseUsialSick", 250, 1, 800},
      {"gazelle_poseUsialSick", 180, 1, 800},
      {"lion_poseUsialSick", 70, 1.3, 850},
  }};
  static constexpr double HEALING_MS = 4000;
  static constexpr std::array<double, 3> FEVER_TINT = {141, -46, -99};
  static constexpr std::array<int, 3> FIRST_GREEN = {-45, 48, 17};

  explicit AnimalActionSick(std::uint32_t num);

  void toCreate() override;
  void toDeleteViz() override;

  // The steps of the head's pulse: fainter green, then back to untinted.
  void greenSickReadyToWhite();
  void greenSickReadyToGreen();

  std::unique_ptr<engine::Timer> timerPlay;
  std::unique_ptr<KavColorTransform> colorHead;
  int rg = FIRST_GREEN[0], gg = FIRST_GREEN[1], bg = FIRST_GREEN[2];

 protected:
  void prepareForDelete() override;

 private:
  void fadedIn();
  void healed();
  nlohmann::json inspectorView() const;

  engine::Subscription healedSub_;  // declared after the timer: it goes first
  bool leaving_ = false;
};

}  // namespace game
