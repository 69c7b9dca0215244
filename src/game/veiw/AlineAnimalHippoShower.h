#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/time/timer.h"
#include "game/veiw/AloneAnimal.h"

namespace game {

class AlineAnimalHippoShowerBrush;
class TargetBubbles;

// The animal under the shower. It slides in from the right, the water starts,
// soap bubbles rise around it and its body shows a random dark tint that
// washes off a little every 100 ms. When the last of the dirt is gone the
// model books the shower. The brush that follows the child's finger over the
// body is only for show: the washing goes at its own pace. It leaves as the
// usual figure does, on the next frame tick.
class AlineAnimalHippoShower : public AloneAnimal {
 public:
  // By animal number: the shower clip and how much smaller than the game's
  // scale it is drawn.
  static constexpr std::array<const char*, 6> SHOWER_CLIPS = {"hippoShowerMc",   "madmaShowerMc",
                                                              "naryShowerMc",    "girafeShowerMc",
                                                              "gazelleShowerMc", "lionShowerMc"};
  static constexpr std::array<double, 6> SCALE_LESS = {0, 0.3, 0, 0.4, 0.4, 0};
  static constexpr double SHOWER_RISE = 100;
  static constexpr double START_X = 1600;
  static constexpr double ENTRANCE_TIME = 0.5;
  static constexpr double WASH_DELAY_MS = 100;
  // Each channel's dirt at the start: 80 to 160.
  static constexpr double DIRT_LEAST = 80, DIRT_SPREAD = 80;
  // Each wash tick takes 0 to this from each channel.
  static constexpr double WASH_MOST = 5;
  // The brush area over the body, and where it lies from the clip's origin.
  static constexpr double BRUSH_WIDTH = 444, BRUSH_HEIGHT = 523;
  static constexpr double BRUSH_LEFT = -214, BRUSH_TOP = -512;

  explicit AlineAnimalHippoShower(std::uint32_t num);
  ~AlineAnimalHippoShower() override;

  void toCreate() override;

  std::shared_ptr<TargetBubbles> bubles;
  std::unique_ptr<KavColorTransform> bodyCol;
  std::unique_ptr<engine::Timer> washTimer;
  int dirtyR = 0, dirtyG = 0, dirtyB = 0;
  std::unique_ptr<AlineAnimalHippoShowerBrush> brush;
  std::shared_ptr<engine::Node> brushBott;

  bool washing() const { return washTimer != nullptr; }
  bool booked() const { return booked_; }

 protected:
  void prepareForDelete() override;

 private:
  void entranceUpdate();
  void startWashing();
  void washStep();
  void showDirt();

  double previousX_ = START_X;
  engine::Subscription washTick_;
  engine::Subscription inspector_;
  bool booked_ = false;
};

}  // namespace game
