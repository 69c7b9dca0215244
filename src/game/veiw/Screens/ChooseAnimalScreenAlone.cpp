/*
 * Runs one animal of the choice screen, from hidden to pickable. toViz starts a delay, its end
 * fades the clip in, and the end of the fade decides whether pointer handlers are attached. Those
 * handlers do not move anything themselves: they call the screen held by the model, which answers
 * through toPress, toMove and toPlace on the entries. Until the fade is over no click can reach
 * the screen from here.
 */
#include "game/veiw/Screens/ChooseAnimalScreenAlone.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/AnimalTypes.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"
#include "game/veiw/Screens/ChooseAnimalScreen.h"

namespace game {

namespace {

constexpr std::uint32_t kLemur = 2;
// Cannot be a first pick; in new-animal mode it opens once five animals are in care.
constexpr std::uint32_t kLion = 5;
constexpr double kLemurTilt = 15;
constexpr double kPressedGray = 0.7;

}  // namespace

const ChooseAnimalScreenAlone::Entry ChooseAnimalScreenAlone::ENTRIES[6] = {
    {"anim_1", 0, -70},    {"anim_2", -30, -200}, {"anim_3", 0, 180},
    {"anim_4", 100, -170}, {"anim_5", 100, -210}, {"anim_6", 50, -180},
};

// Black becomes (160, 164, 176) and white about (216, 220, 232), so a channel's full range shrinks
// to about 56 steps.
engine::ColorTransform ChooseAnimalScreenAlone::grayLook() {
  // A pale, bluish grey that keeps a hint of the drawing's shading.
  engine::ColorTransform look;
  look.redMultiplier = look.greenMultiplier = look.blueMultiplier = 0.22;
  look.redOffset = 160;
  look.greenOffset = 164;
  look.blueOffset = 176;
  return look;
}

// A number above 5 is treated as 5, so the table lookups stay in range.
ChooseAnimalScreenAlone::ChooseAnimalScreenAlone(const std::shared_ptr<engine::Node>& screenClip,
                                                 std::uint32_t num, bool forNew)
    : model(PomvaleModel::getInstance()),
      mc(partOr(screenClip, ENTRIES[std::min<std::uint32_t>(num, 5)].clipChild)),
      num(std::min<std::uint32_t>(num, 5)),
      typeAnimal(AnimalTypes::TYPE_BY_NUM[this->num]),
      forNew(forNew),
      nm(createClip("choiceAnimalNameMc")) {
  const Entry& e = ENTRIES[this->num];
  nm->name = "nm";
  nm->gotoAndStop(static_cast<int>(this->num) + 1);
  nm->x = e.nameX;
  nm->y = e.nameY;
  mc->addChild(nm);
  // Taken before any lean, as the base for toMove and toPlace; repeated leans therefore do not add
  // up.
  startXPosition = mc->x;
  const auto& chosen = model.arAnimalsWhichChoosen;
  iAmNotSelect = std::none_of(chosen.begin(), chosen.end(),
                              [&](const AloneAnimalSettObj& c) { return c.num == this->num; });
  gray_ = partOr(mc, "gray");
  gray_->colorTransform = grayLook();
  if (!iAmNotSelect) gray_->visible = false;
  mc->visible = false;
}

ChooseAnimalScreenAlone::~ChooseAnimalScreenAlone() {
  toDelete();
}

void ChooseAnimalScreenAlone::toViz() {
  if (timer_) return;  // one appearance
  // The delay grows with the number, so the animals appear one after another: entry 0 waits 0,
  // entry 5 waits 500.
  timer_ = std::make_unique<engine::Timer>(num * 100.0, 1);
  timerDone_ = timer_->onComplete([this] { shown(); });
  timer_->start();
}

void ChooseAnimalScreenAlone::shown() {
  mc->visible = true;
  mc->alpha = 0;
  gameTweens().add(
      mc, {{"alpha", 1}},
      {.time = 0.5, .onComplete = [this] {
         bool showColours = false;
         if (!mayBePicked(showColours)) {
           // It stays in the picture but lets
           // the pointer through.
           mc->mouseEnabled = false;
           return;
         }
         if (showColours) gray_->visible = false;
         mc->buttonMode = true;
         mc->mouseChildren = false;
         subs_ += mc->onPointer(engine::events::kClick, [this](engine::PointerEvent&) {
           if (auto& s = model.chooseAnimalScreen) s->userWasMouseClick(num, typeAnimal);
         });
         subs_ += mc->onPointer(engine::events::kPointerDown, [this](engine::PointerEvent&) {
           if (auto& s = model.chooseAnimalScreen) s->userWasMouseDown(num);
         });
         subs_ += mc->onPointer(engine::events::kPointerOut, [this](engine::PointerEvent&) {
           if (auto& s = model.chooseAnimalScreen) s->userWasMouseOut();
         });
       }});
}

// Which animals the player may pick depends on the mode and on the animals
// already in care; with none chosen yet or all six, every one that may be
// picked shows its colours.
bool ChooseAnimalScreenAlone::mayBePicked(bool& showColours) const {
  // With two animals chosen, new-animal mode offers those not chosen except the lion, still grey,
  // and the other mode offers the two chosen. With none chosen, both modes offer all but the lion,
  // in colour.
  const std::size_t chosen = model.arAnimalsWhichChoosen.size();
  const bool newOne = forNew && iAmNotSelect && num != kLion;
  const bool lastOne = forNew && chosen == 5;
  const bool mine = !forNew && !iAmNotSelect;
  const bool firstOne = chosen == 0 && num != kLion;
  const bool all = chosen == AnimalTypes::ANIMALS_NUM;
  showColours = firstOne || all;
  return newOne || lastOne || mine || firstOne || all;
}

void ChooseAnimalScreenAlone::toPress(bool down) {
  // Has no visible effect once the grey part is hidden.
  gray_->alpha = down ? kPressedGray : 1;
}

void ChooseAnimalScreenAlone::toPlace() {
  gameTweens().add(mc, {{"x", startXPosition}}, {.time = 0.6, .transition = engine::Ease::OutCirc});
}

void ChooseAnimalScreenAlone::toMove(double shift) {
  const double to = startXPosition + shift;
  // A shift of -50 tilts it by -15 degrees, 50 by 15. With shift 0, when it is the pressed one, it
  // takes the plain path below.
  if (num == kLemur && shift != 0) {
    // The lemur leans into the move, then swings back upright.
    gameTweens().add(mc, {{"x", to}, {"rotation", shift > 0 ? kLemurTilt : -kLemurTilt}},
                     {.time = 0.6, .transition = engine::Ease::InOutCubic, .onComplete = [this] {
                        gameTweens().add(mc, {{"rotation", 0}},
                                         {.time = 1.5, .transition = engine::Ease::OutElastic});
                      }});
    return;
  }
  gameTweens().add(mc, {{"x", to}}, {.time = 0.6, .transition = engine::Ease::InOutCubic});
}

// Runs again from the destructor after the screen has called it, so each step has to bear
// repeating. Handlers, timer and fade hold this object and must stop before it goes.
void ChooseAnimalScreenAlone::toDelete() {
  subs_.clear();
  timerDone_.reset();
  if (timer_) timer_->stop();
  if (engine::Context::exists()) gameTweens().removeTweens(mc);
}

}  // namespace game
