/*
 * Runs one icon button of the action menu, from its entrance to its clicks. The icon slides in,
 * flashes white and fades to its own colours, and when that fade ends the pointer reactions are
 * attached. Presses land on the transparent bott while the feedback is shown on ico, and a click
 * hands the button's number to the menu.
 */
#include "game/veiw/ActionMenu/ActionBottAlone.h"

#include "game/GameAssets.h"
#include "game/NodeSize.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/ScreenKit.h"
#include "game/veiw/ActionMenu/ActionMenu.h"

namespace game {

namespace {
constexpr double kEntranceY = 100;
constexpr double kOverTint = 50, kPressTint = -30;
}  // namespace

ActionBottAlone::ActionBottAlone(ActionMenu& menu, int num) : num(num), menu_(menu) {
  name = "bott" + std::to_string(num);
  mc = createClip("ActionIcoMc");
  mc->name = "mc";
  mc->gotoAndStop(num + 1);
  addChild(mc);
  bott = partOr(mc, "bott");
  ico = partOr(mc, "ico");
  podl = partOr(mc, "podl");
  lock = partOr(mc, "lock");
  bott->alpha = 0;
  lock->visible = false;
  icoCol_ = std::make_unique<KavColorTransform>(ico);

  mc->y = -nodeHeight(*mc) / 2;
  podl->visible = false;
  ico->y = podl->y = kEntranceY;
  // Later buttons take longer: for num 2 this tween lasts 0.9 seconds and the icon's 1.2.
  gameTweens().add(podl, {{"y", 0}},
                   {.time = 0.5 + 0.2 * num, .transition = engine::Ease::OutCirc});
  gameTweens().add(ico, {{"y", 0}},
                   {.time = 0.6 + 0.3 * num,
                    .transition = engine::Ease::OutElastic,
                    .onComplete = [this] { entered(); }});
}

ActionBottAlone::~ActionBottAlone() = default;

void ActionBottAlone::entered() {
  icoCol_->cAllWhite();
  // Blue has the smallest step and arrives last, so it decides when the button starts to react.
  icoCol_->cSetDynamic({0, 0, 0, 11, 9, 7}, [this] { toEnabled(true); });
}

void ActionBottAlone::iconFade(double offset) {
  icoCol_->cSetDynamic({offset, offset, offset, 5, 6, 7});
}

void ActionBottAlone::toLock(bool on) {
  lock->visible = false;
  if (on) {
    mc->alpha = LOCKED_ALPHA;
    toEnabled(false);
    nowLock = true;
  } else {
    nowLock = false;
    mc->alpha = 1;
    toEnabled(true);
  }
}

void ActionBottAlone::toScale(bool on) {
  if (on)
    gameTweens().add(mc, {{"scaleX", SELECTED_SCALE}, {"scaleY", SELECTED_SCALE}, {"alpha", 1}},
                     {.time = 1, .transition = engine::Ease::OutElastic});
  else
    gameTweens().add(mc, {{"scaleX", 1}, {"scaleY", 1}},
                     {.time = 0.5, .transition = engine::Ease::OutCirc});
}

void ActionBottAlone::toEnabled(bool on) {
  reactions_.clear();
  bott->buttonMode = false;
  if (!on) return;
  iconFade(0);
  ico->y = 0;
  // A button locked during its entrance gets here when the fade ends: its icon settles, but it
  // stays deaf to presses.
  if (nowLock) return;
  bott->buttonMode = true;
  reactions_ += bott->onPointer(engine::events::kPointerOver, [this](engine::PointerEvent&) {
    iconFade(kOverTint);
    ico->y = 0;
  });
  reactions_ += bott->onPointer(engine::events::kPointerDown, [this](engine::PointerEvent&) {
    // Silenced before the click sound, which would otherwise be cut off too.
    if (auto& sound = PomvaleModel::getInstance().sound) sound->stopAllSounds();
    playClickSound();
    // This also stops a running hover fade, whose next tick would overwrite the press tint.
    icoCol_->cSetTransform({kPressTint, kPressTint, kPressTint});
    ico->y = 2;
  });
  reactions_ += bott->onPointer(engine::events::kPointerOut, [this](engine::PointerEvent&) {
    iconFade(0);
    ico->y = 0;
  });
  reactions_ += bott->onPointer(engine::events::kClick, [this](engine::PointerEvent&) {
    iconFade(kOverTint);
    ico->y = -5;
    menu_.bottWasClick(num);
  });
}

void ActionBottAlone::toDelete() {
  reactions_.clear();
  // The fade and the icon's tween carry callbacks that use this object, so both must end here.
  if (icoCol_) icoCol_->to_delete();
  gameTweens().removeTweens(mc);
  gameTweens().removeTweens(ico);
  gameTweens().removeTweens(podl);
}

}  // namespace game
