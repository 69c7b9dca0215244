/*
 * Runs the fan as a press, drag and release sequence. A press on bott widens the hit square and
 * tweens the radius out; when that ends, pointer moves are turned into an angle and select an
 * icon. Release closes the fan and opens the chosen screen, while leaving the square just closes
 * it. The shop's rad drives the whole fan: it is the tweened value, and placeAll copies it to the
 * icons that are not selected.
 */
#include "game/veiw/icons/Icons.h"

#include <cmath>
#include <numbers>

#include "game/NumberRules.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"
#include "game/veiw/icons/FanIcon.h"

namespace game {

namespace {
constexpr double kDegrees = std::numbers::pi / 180;
// The hit square reaches this many radii left of and below the corner.
constexpr double kSquarePerRadius = 1.5;
}  // namespace

Icons::Icons() {
  name = "icons";
  bott = std::make_shared<engine::Shape>();
  bott->name = "bott";
  addChild(bott);
  auto map = std::make_shared<IconMap>();
  auto wheel = std::make_shared<IconWheel>();
  auto shop = std::make_shared<IconShop>();
  arIcons = {shop, wheel, map};
  addChild(map);
  addChild(wheel);
  addChild(shop);  // on top
  drawSquare(RAD_USIAL * kSquarePerRadius);
  for (auto& icon : arIcons) {
    icon->rad = 0;
    // A half-size of 0 scales the icon to nothing, so the fan opens out of the corner.
    icon->place(0);
  }
  // Presses are accepted only once the opening tween has finished.
  tweenFan(RAD_USIAL, 2, engine::Ease::OutElastic, [this] {
    pressable_ = true;
    down_ = bott->onPointer(engine::events::kPointerDown,
                            [this](engine::PointerEvent& e) { press(e.local()); });
  });
}

Icons::~Icons() = default;

double Icons::halfSize(double radius) {
  // This is the half-width that fills a 30 degree sector at that radius: for 300, tan(15 degrees)
  // * 300 is about 80.4, so 80.
  return std::abs(roundHalfUp(std::tan(-SECTOR / 2 * kDegrees) * radius));
}

double Icons::pointerAngle(engine::Point p) {
  // Turns a point left of and below the corner into the icons' angle scale: (-200, 200) gives
  // atan2(200, 200) = 45 degrees, so 135, the wheel's middle.
  return 180 - std::atan2(p.y, -p.x) / kDegrees;
}

int Icons::iconAtAngle(double angle) {
  int found = -1;
  // The order must match SHOP, WHEEL and MAP, because the index returned is used on arIcons. Both
  // sector ends count and the later match wins: 150 fits shop and wheel and gives the wheel.
  const double angles[ICONS_NUM] = {IconShop::ANGLE, IconWheel::ANGLE, IconMap::ANGLE};
  for (int i = 0; i < ICONS_NUM; ++i)
    if (angles[i] - SECTOR / 2 <= angle && angle <= angles[i] + SECTOR / 2) found = i;
  return found;
}

void Icons::drawSquare(double side) {
  auto& g = bott->graphics();
  g.clear();
  // The fill is fully transparent: the square is there to receive the pointer, not to be seen.
  g.beginFill(0xFFFFFF, 0);
  g.drawRect(-side, 0, side, side);
}

void Icons::placeAll() {
  const double shopRadius = arIcons[SHOP]->rad;
  for (int i = 0; i < ICONS_NUM; ++i) {
    if (i == currentIcon) continue;  // the selected one grows on its own
    arIcons[i]->rad = shopRadius;
    arIcons[i]->place(halfSize(shopRadius));
  }
}

// The fan's radius moves as the shop's, copied to the others at every step.
void Icons::tweenFan(double radius, double time, engine::Ease ease, std::function<void()> done) {
  auto& shop = *arIcons[SHOP];
  gameTweens().add(arIcons[SHOP], {engine::TweenEnd{engine::TweenValue(&shop.rad, "rad"), radius}},
                   {.time = time,
                    .transition = ease,
                    .onUpdate = [this] { placeAll(); },
                    .onComplete = std::move(done),
                    .owner = weak_from_this()});
}

void Icons::press(engine::Point at) {
  lastPointer_ = at;
  if (pressed_) return;
  pressed_ = true;
  pressSubs_.clear();
  pressSubs_ +=
      bott->onPointer(engine::events::kPointerOut, [this](engine::PointerEvent&) { close(); });
  pressSubs_ += bott->onPointer(engine::events::kPointerMove, [this](engine::PointerEvent& e) {
    lastPointer_ = e.local();
    if (testing_) pointerTest(lastPointer_);
  });
  pressSubs_ +=
      bott->onPointer(engine::events::kPointerUp, [this](engine::PointerEvent&) { release(); });
  drawSquare(RAD_PRESS * kSquarePerRadius);
  // Selection waits until the fan is out at 300. The last known position is then tested, so a
  // pointer that has not moved since still picks its icon.
  tweenFan(RAD_ACTIVE, 0.2, engine::Ease::OutCubic, [this] {
    testing_ = true;
    pointerTest(lastPointer_);
  });
}

void Icons::pointerTest(engine::Point at) {
  const int icon = iconAtAngle(pointerAngle(at));
  // Acting only on a change keeps each small move from restarting the hover and the growth.
  if (icon != currentIcon) select(icon);
}

void Icons::select(int icon) {
  if (currentIcon >= 0) {
    auto& old = *arIcons[currentIcon];
    // The growth tween must go first, or it would keep moving rad after the icon is put back at
    // 300.
    gameTweens().removeTweens(arIcons[currentIcon]);
    old.onMouseOut();
    old.rad = RAD_ACTIVE;
    old.place(halfSize(RAD_ACTIVE));
  }
  currentIcon = icon;
  if (icon < 0) return;
  auto chosen = arIcons[icon];
  chosen->onMouseOver();
  gameTweens().add(chosen, {engine::TweenEnd{engine::TweenValue(&chosen->rad, "rad"), RAD_PRESS}},
                   {.time = 0.5,
                    .transition = engine::Ease::InOutCubic,
                    .onUpdate = [raw = chosen.get()] { raw->place(halfSize(raw->rad)); }});
}

void Icons::close() {
  if (currentIcon >= 0) {
    gameTweens().removeTweens(arIcons[currentIcon]);
    // With no icon selected, placeAll takes the grown one back into the fan as it shrinks.
    currentIcon = -1;
  }
  pressSubs_.clear();
  pressed_ = testing_ = false;
  drawSquare(RAD_USIAL * kSquarePerRadius);
  tweenFan(RAD_USIAL, 0.2, engine::Ease::OutCubic);
}

void Icons::release() {
  // Kept in a local because close resets currentIcon to -1.
  const int chosen = currentIcon;
  if (chosen >= 0) arIcons[chosen]->onMouseOut();
  close();
  auto* main = PomvaleModel::getInstance().main;
  if (!main) return;
  // Last: leaving for the map tears this fan down.
  if (chosen == SHOP) main->screenReady(PomvaleModel::SHOP_SCREEN);
  if (chosen == WHEEL) main->toCreateGames();
  if (chosen == MAP) main->screenReady(PomvaleModel::ANIMAL_ACTION_SCREEN);
}

void Icons::toActive(bool on) {
  if (!on) {
    // Closing first clears the selection, so no icon is left out of the fold.
    if (pressed_) close();
    bott->visible = false;
    tweenFan(0, 0.3, engine::Ease::OutCirc);
  } else {
    bott->visible = true;
    tweenFan(RAD_USIAL, 2, engine::Ease::OutElastic);
  }
}

void Icons::toDelete() {
  down_.reset();
  pressSubs_.clear();
  for (auto& icon : arIcons) {
    // The fan's own tween runs on the shop icon, so this loop ends it as well.
    gameTweens().removeTweens(icon);
    icon->toDelete();
  }
}

nlohmann::json Icons::inspectorView() const {
  return {{"radius", arIcons[SHOP]->rad},
          {"currentIcon", currentIcon},
          {"pressable", pressable_ && bott->visible},
          {"pressed", pressed_}};
}

}  // namespace game
