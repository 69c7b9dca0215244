#pragma once

#include <memory>
#include <string>

#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "game/graph/KavColorTransform.h"

namespace game {

// One icon of the navigation fan: it stands on the quarter circle at its
// angle and radius, and reacts when the fan's pointer test selects it. Its
// own hit area stays hidden: the fan handles the pointer.
class FanIcon : public engine::Node {
 public:
  FanIcon(const std::string& symbol, double angle);
  ~FanIcon() override;

  virtual void onMouseOver() = 0;
  virtual void onMouseOut() = 0;
  virtual void toDelete();

  // Its size on the canvas is twice the half-size, at the place its radius
  // and angle give, relative to the fan's corner.
  void place(double halfSize);

  double rad = 0;
  double angel;
  std::shared_ptr<engine::Clip> mc;

 protected:
  // The whole clip lightens or comes back (steps 5, 6, 9).
  static void tint(KavColorTransform& col, double offset);
  std::unique_ptr<KavColorTransform> col_;

 private:
  double ownWidth_ = 1, ownHeight_ = 1;
};

// The shop's icon: it lightens under the pointer.
class IconShop : public FanIcon {
 public:
  static constexpr double ANGLE = 165;
  IconShop();
  void onMouseOver() override;
  void onMouseOut() override;
};

// The map's icon: its picture lifts and lightens under the pointer.
class IconMap : public FanIcon {
 public:
  static constexpr double ANGLE = 105;
  IconMap();
  void onMouseOver() override;
  void onMouseOut() override;
  void toDelete() override;

 private:
  std::shared_ptr<engine::Node> map_;
  std::unique_ptr<KavColorTransform> mapCol_;
};

// The mini-games' icon: a wheel of eight toys that spins up under the pointer
// and slows down after, the toys staying upright.
class IconWheel : public FanIcon {
 public:
  static constexpr double ANGLE = 135;
  static constexpr double MAX_SPEED = 3, SPEED_UP = 0.1, SLOW_DOWN = 0.05;
  static constexpr int ITEMS = 8;
  IconWheel();
  void onMouseOver() override;
  void onMouseOut() override;
  void toDelete() override;

  double speed() const { return speed_; }
  bool turning() const { return spin_.active(); }
  const std::shared_ptr<engine::Node>& wheel() const { return wheel_; }

 private:
  void spinStep();

  std::shared_ptr<engine::Node> wheel_;
  double speed_ = 0;
  bool spinning_ = false;
  engine::Subscription spin_;
};

}  // namespace game
