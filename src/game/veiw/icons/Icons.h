#pragma once

#include <array>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/geometry.h"
#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "engine/display/shape.h"
#include "engine/tween/easing.h"

namespace game {

class FanIcon;

// The navigation fan in the top-right corner of the care scene: the shop,
// the mini-games and the map on a quarter circle. Pressing the corner opens
// the fan; the icon under the pointer grows, and releasing over it goes there.
class Icons : public engine::Node {
 public:
  static constexpr int ICONS_NUM = 3;
  static constexpr double RAD_USIAL = 200;
  static constexpr double RAD_ACTIVE = 300;
  static constexpr double RAD_PRESS = 400;
  static constexpr double SECTOR = 30;  // round(90 / ICONS_NUM)
  static constexpr int SHOP = 0, WHEEL = 1, MAP = 2;

  Icons();
  ~Icons() override;

  // The play pose folds the fan into the corner (off) and opens it again (on).
  void toActive(bool on);
  void toDelete();

  // The icon whose sector holds a pointer at (px, py) from the corner, or -1.
  static int iconAtAngle(double pointerAngle);
  static double pointerAngle(engine::Point fromCorner);
  static double halfSize(double radius);

  // Shop, wheel, map.
  std::array<std::shared_ptr<FanIcon>, ICONS_NUM> arIcons;
  std::shared_ptr<engine::Shape> bott;
  int currentIcon = -1;

  bool pressable() const { return pressable_; }
  bool pressed() const { return pressed_; }
  nlohmann::json inspectorView() const;

 private:
  void drawSquare(double side);
  void tweenFan(double radius, double time, engine::Ease ease, std::function<void()> done = {});
  void placeAll();
  void press(engine::Point at);
  void pointerTest(engine::Point at);
  void select(int icon);
  void close();
  void release();

  engine::SubscriptionBag pressSubs_;
  engine::Subscription down_;
  engine::Point lastPointer_{};
  bool pressable_ = false;
  bool pressed_ = false;
  bool testing_ = false;
};

}  // namespace game
