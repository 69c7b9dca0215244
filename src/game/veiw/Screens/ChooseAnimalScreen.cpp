/*
 * Slides the landscape in, lets the animals appear after it, and then turns pointer events from
 * the entries into movement of the whole picture. A press leans the grounds, tree and animals, a
 * pointer leaving puts them back, and a click stores the pick and fades the screen out. chosen_
 * ends that traffic at the first accepted click.
 */
#include "game/veiw/Screens/ChooseAnimalScreen.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/GameAssets.h"
#include "game/NodeSize.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"
#include "game/veiw/Screens/NickName.h"

namespace game {

// Ground values are added to the resting places, while treeX is the tree's own x. Pressing entry 0
// sends the left ground to 670 - 100 = 570, the right one to 1612 - 150 = 1462 and the tree to
// -50. A row's shift for its own entry is 0, so the pressed animal stays still while others move.
const ChooseAnimalScreen::Lean ChooseAnimalScreen::LEANS[6] = {
    {-100, -150, -50, {0, -40, -50, 30, -60, -50}}, {100, 120, 50, {40, 0, 50, 30, 50, 60}},
    {-60, -80, 0, {-60, -30, 0, 40, -50, -40}},     {-120, -180, -60, {-60, -30, -60, 0, -50, -40}},
    {60, 80, 30, {40, -30, 30, 30, 0, -40}},        {80, 100, 40, {40, -30, 40, 30, 50, 0}},
};

ChooseAnimalScreen::ChooseAnimalScreen(bool forNew)
    : model(PomvaleModel::getInstance()), mc(createClip("choiceAnimalScreenMC")), forNew(forNew) {
  name = "chooseAnimalScreen";
  mc->name = "mc";
  mc->alpha = 0;
  // The grounds overlap: faded piece by piece their seams would show.
  mc->fadeAsOne = true;
  addChild(mc);
  tree_ = partOr(mc, "tree");
  grL = partOr(mc, "groundLeft");
  grR = partOr(mc, "groundRight");
  gr = partOr(mc, "ground");
  // Start places for the slide: the left ground goes from 0 to 670, the right from 600 to 1612,
  // the third from 1100 to 800.
  grL->x = 0;
  grR->x = 600;
  gr->x = 1100;

  for (std::uint32_t i = 0; i < 6; ++i)
    arMcs.push_back(std::make_unique<ChooseAnimalScreenAlone>(mc, i, forNew));

  gameTweens().add(mc, {{"alpha", 1}}, {.time = 0.5});
  gameTweens().add(grL, {{"x", GROUND_LEFT_X}}, {.time = 0.8, .transition = engine::Ease::OutCirc});
  // This slide is the longest, 0.9 against 0.8, so the animals appear once the grounds rest.
  gameTweens().add(grR, {{"x", GROUND_RIGHT_X}},
                   {.time = 0.9, .transition = engine::Ease::OutCirc, .onComplete = [this] {
                      for (auto& e : arMcs) e->toViz();
                    }});
  gameTweens().add(gr, {{"x", GROUND_X}}, {.time = 0.8, .transition = engine::Ease::OutCirc});

  const auto nick = model.nickName();
  if (!nick || nick->empty()) {
    nickNamePan = std::make_shared<NickName>(*this);
    addChild(nickNamePan);
  }

  if (forNew) {
    chooseTxt = std::make_shared<engine::Bitmap>(createBitmapData("ChoisisUnAnimal"));
    chooseTxt->name = "chooseTxt";
    chooseTxt->mouseEnabled = false;  // the animals below it stay within reach
    chooseTxt->y = BANNER_Y;
    chooseTxt->x = -nodeWidth(*chooseTxt);
    addChild(chooseTxt);
    gameTweens().add(chooseTxt, {{"x", 0}}, {.time = 1, .transition = engine::Ease::OutBounce});
  }
}

ChooseAnimalScreen::~ChooseAnimalScreen() = default;

void ChooseAnimalScreen::userWasMouseDown(std::uint32_t num) {
  if (chosen_ || num >= arMcs.size()) return;
  const Lean& lean = LEANS[num];
  const engine::TweenOptions slow{.time = 0.8, .transition = engine::Ease::InOutCubic};
  gameTweens().add(grL, {{"x", GROUND_LEFT_X + lean.groundLeft}}, slow);
  gameTweens().add(grR, {{"x", GROUND_RIGHT_X + lean.groundRight}}, slow);
  gameTweens().add(tree_, {{"x", lean.treeX}},
                   {.time = 0.6, .transition = engine::Ease::InOutCubic});
  for (std::size_t i = 0; i < arMcs.size(); ++i) arMcs[i]->toMove(lean.shifts[i]);
  arMcs[num]->toPress(true);
}

// Does not know which animal was pressed, so it resets all of them.
void ChooseAnimalScreen::userWasMouseOut() {
  if (chosen_) return;
  groundsBack();
  for (auto& e : arMcs) {
    e->toPlace();
    e->toPress(false);
  }
}

void ChooseAnimalScreen::groundsBack() {
  const engine::TweenOptions back{.time = 0.4, .transition = engine::Ease::InOutCubic};
  gameTweens().add(grL, {{"x", GROUND_LEFT_X}}, back);
  gameTweens().add(grR, {{"x", GROUND_RIGHT_X}}, back);
  gameTweens().add(tree_, {{"x", 0}}, back);
}

void ChooseAnimalScreen::userWasMouseClick(std::uint32_t num, const std::string& typeAnimal) {
  if (chosen_ || num >= arMcs.size()) return;
  // Set first: a pointer leaving during the fade is then ignored, which is why the landscape is
  // put back here.
  chosen_ = true;
  model.addAnimalsWhichChoosen(typeAnimal, num);
  groundsBack();
  for (auto& e : arMcs) e->toPlace();
  if (chooseTxt)
    gameTweens().add(chooseTxt, {{"x", -nodeWidth(*chooseTxt)}},
                     {.time = 0.3, .transition = engine::Ease::InCirc});
  gameTweens().add(mc, {{"alpha", 0}}, {.time = 0.7, .onComplete = [this] {
                                          if (auto* main = model.main)
                                            main->screenReady(PomvaleModel::CHOOSE_ANIMAL_SCREEN);
                                        }});
}

// Can be called again once the panel is gone, as toDelete may do.
void ChooseAnimalScreen::toDeleteNIckNamePan() {
  if (!nickNamePan) return;
  const auto pan = nickNamePan;  // alive until its own handler has returned
  nickNamePan.reset();
  pan->toDelete();
  removeChild(pan.get());
}

void ChooseAnimalScreen::toDelete() {
  toDeleteNIckNamePan();
  if (chooseTxt) {
    gameTweens().removeTweens(chooseTxt);
    removeChild(chooseTxt.get());
    chooseTxt.reset();
  }
  for (auto& e : arMcs) e->toDelete();
  arMcs.clear();
  // The slide of grR and the fade of mc have callbacks that hold this screen, so their tweens must
  // end before it does.
  for (const auto& n : {tree_, grL, grR, gr}) gameTweens().removeTweens(n);
  gameTweens().removeTweens(mc);
  removeChild(mc.get());
}

}  // namespace game
