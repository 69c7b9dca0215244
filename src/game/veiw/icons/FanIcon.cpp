/*
 * Draws the icons of the fan and their reactions to the pointer. The base class loads a clip,
 * measures it once and places it from rad and angel, so rad must be set before place is called.
 * The subclasses add the hover behaviour: a tint, a tween of an inner part, or a wheel turned
 * frame by frame.
 */
#include "game/veiw/icons/FanIcon.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/ScreenKit.h"

namespace game {

namespace {
constexpr double kDegrees = std::numbers::pi / 180;
constexpr double kTint = 20;
}  // namespace

FanIcon::FanIcon(const std::string& symbol, double angle) : angel(angle) {
  mc = createClip(symbol);
  mc->name = "mc";
  addChild(mc);
  if (auto bott = mc->find("bott")) bott->visible = false;
  const engine::Rect box = mc->bounds(mc.get());
  // Without measurable bounds the size stays 1, so place does not divide by zero.
  if (box.width > 0) ownWidth_ = box.width;
  if (box.height > 0) ownHeight_ = box.height;
  col_ = std::make_unique<KavColorTransform>(mc);
  mouseChildren = false;
  mouseEnabled = false;
}

FanIcon::~FanIcon() = default;

void FanIcon::place(double halfSize) {
  scaleX = 2 * halfSize / ownWidth_;
  scaleY = 2 * halfSize / ownHeight_;
  // Screen y grows downwards, so the icon lands left of and below the corner: angle 165 with
  // radius 200 gives a = -15 degrees, x about -193 and y about 52.
  const double a = (angel - 180) * kDegrees;
  x = -rad * std::cos(a);
  y = -rad * std::sin(a);
}

void FanIcon::tint(KavColorTransform& col, double offset) {
  col.cSetDynamic({offset, offset, offset, 5, 6, 9});
}

void FanIcon::toDelete() {
  col_->to_delete();
  gameTweens().removeTweens(mc);
}

IconShop::IconShop() : FanIcon("iconShopMc", ANGLE) {
  name = "iconShop";
}

void IconShop::onMouseOver() {
  mc->y = 0;
  tint(*col_, kTint);
}

void IconShop::onMouseOut() {
  mc->y = 0;
  tint(*col_, 0);
}

IconMap::IconMap() : FanIcon("iconMaplMc", ANGLE) {
  name = "iconMap";
  map_ = partOr(mc, "map");
  mapCol_ = std::make_unique<KavColorTransform>(map_);
}

void IconMap::onMouseOver() {
  mc->y = 0;
  gameTweens().add(map_, {{"y", -5}}, {.time = 0.4, .transition = engine::Ease::OutCirc});
  tint(*mapCol_, kTint);
}

void IconMap::onMouseOut() {
  mc->y = 0;
  gameTweens().add(map_, {{"y", 0}}, {.time = 0.4, .transition = engine::Ease::InCirc});
  tint(*mapCol_, 0);
}

void IconMap::toDelete() {
  FanIcon::toDelete();
  mapCol_->to_delete();
  gameTweens().removeTweens(map_);
}

IconWheel::IconWheel() : FanIcon("iconWheelMc", ANGLE) {
  name = "iconWheel";
  wheel_ = partOr(mc, "wheel");
}

void IconWheel::onMouseOver() {
  mc->y = 0;
  // A wheel still slowing down keeps its subscription, so coming back to it only flips spinning_
  // and it speeds up from its current speed.
  if (!spinning_ && !spin_.active())
    spin_ = engine::Context::current().clock().onFrame([this] { spinStep(); });
  spinning_ = true;
}

void IconWheel::onMouseOut() {
  mc->y = 0;
  spinning_ = false;
}

void IconWheel::spinStep() {
  if (spinning_) {
    // From rest the wheel needs about 30 frames to reach 3 in steps of 0.1, and about 60 to stop
    // in steps of 0.05.
    speed_ = std::min(speed_ + SPEED_UP, MAX_SPEED);
  } else {
    speed_ -= SLOW_DOWN;
    if (speed_ <= 0) {
      speed_ = 0;
      spin_.reset();
    }
  }
  wheel_->rotation += speed_;
  // One subtraction is enough, as a step adds at most 3 degrees.
  if (wheel_->rotation >= 360) wheel_->rotation -= 360;
  auto& random = engine::Context::current().random();
  for (int i = 1; i <= ITEMS; ++i) {
    char item[8];
    std::snprintf(item, sizeof item, "item%02d", i);
    // Each toy turns against the wheel by the same angle to stay upright, plus a random shake.
    if (auto toy = wheel_->childByName(item))
      toy->rotation = -wheel_->rotation + random.next() - 0.5;
  }
}

void IconWheel::toDelete() {
  FanIcon::toDelete();
  spin_.reset();
}

}  // namespace game
