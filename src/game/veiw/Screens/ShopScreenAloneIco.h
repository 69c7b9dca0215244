#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/shape.h"
#include "engine/time/timer.h"

namespace game {

class ShopScreen;

// One product of the shop's catalogue. It pops up at its own random moment
// just after the shop opens, and only then takes clicks: a click asks the shop
// to show which animals the product suits.
//
// Art `shopIcoMc`: frame num + 1, its origin at its top-left corner.
class ShopScreenAloneIco : public engine::Node {
 public:
  static constexpr const char* SYMBOL = "shopIcoMc";
  // It shows after 1000 x (a random number / 3 + 0.1) ms: 100 to about 433 ms.
  static constexpr double SHOW_MS = 1000, SHOW_SPREAD = 1.0 / 3, SHOW_FIRST = 0.1;

  ShopScreenAloneIco(ShopScreen& prevObj, std::uint32_t num);

  void toEnabled(bool on);
  void toDelete();

  std::uint32_t num() const { return num_; }
  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }
  const std::shared_ptr<engine::Shape>& bott() const { return bott_; }
  bool takesClicks() const { return !subs_.empty(); }

 private:
  void show();

  ShopScreen& prevObj_;
  std::uint32_t num_;
  std::shared_ptr<engine::Clip> mc_;
  std::shared_ptr<engine::Shape> bott_;
  std::unique_ptr<engine::Timer> timer_;
  engine::Subscription timerDone_;
  engine::SubscriptionBag subs_;
};

}  // namespace game
