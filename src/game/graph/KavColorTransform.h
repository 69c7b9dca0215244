#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "engine/time/timer.h"

namespace game {

// Tints one node by red, green and blue offsets, at once or as a stepwise fade
// on its own 10 ms timer. It is how the game lightens and darkens things: button
// feedback, fades from white or black, the dirt tint, the sick animal's pulse.
// Only the three colour offsets ever vary; every write replaces the node's whole
// colour transform.
class KavColorTransform {
 public:
  // The offsets written at the last tick of the running fade; empty between fades.
  struct OColor {
    std::optional<double> rb, gb, bb;
    bool empty() const { return !rb && !gb && !bb; }
  };

  // Binds the node without changing it. The helper never adds, removes or
  // keeps the node alive.
  explicit KavColorTransform(const std::shared_ptr<engine::Node>& mc);
  KavColorTransform(const KavColorTransform&) = delete;
  KavColorTransform& operator=(const KavColorTransform&) = delete;

  void cAllWhite();
  void cAllBlack();
  void cSetTransform(const std::array<double, 3>& offsets);
  // Fades toward three targets by three positive steps (targets then steps,
  // red, green, blue); `onComplete` runs once, after the timer is gone.
  void cSetDynamic(const std::array<double, 6>& targetsAndSteps,
                   std::function<void()> onComplete = {});
  // Stops a fade where it stands; its callback never runs.
  void reset_timer();
  // Stops a fade and forgets everything; nothing else is called afterwards.
  void to_delete();

  bool fading() const { return timer_ != nullptr; }
  OColor o_color;

 private:
  void stopFade();
  void tick();
  void apply(double r, double g, double b);

  std::weak_ptr<engine::Node> mc_;
  std::unique_ptr<engine::Timer> timer_;
  engine::Subscription timerTick_;
  std::optional<std::array<double, 6>> temp_ar_;
  std::optional<std::array<int, 3>> ar_koef_;
  std::function<void()> onComplete_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
