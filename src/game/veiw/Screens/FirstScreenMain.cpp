/*
 * Plays the title as a chain of tweens in which the completion callback of one tween starts the
 * next stage, from the sky's fade to the start button. The constructor makes only the sky, and
 * nothing moves before toCreate. Later nodes are made by the stage that first needs them, so their
 * pointers are null until then. The progress bar is the one stage driven by frames instead of a
 * tween: it holds the chain until the bar reaches its end. Clicks count only after the button's
 * fade, and the report to main waits for the logo's top part to leave.
 */
#include "game/veiw/Screens/FirstScreenMain.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/GameAssets.h"
#include "game/MusicSwitch.h"
#include "game/NodeSize.h"
#include "game/NumberRules.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/ScreenKit.h"

namespace game {

namespace {

constexpr double kWidth = PomvaleModel::ORIGINAL_WIDTH;
constexpr double kHeight = PomvaleModel::ORIGINAL_HEIGHT;
constexpr double kCentreX = kWidth / 2;
constexpr double kProgressY = 751;

}  // namespace

FirstScreenMain::FirstScreenMain() : blue_(createClip("mainFonFirstPageMC")) {
  name = "firstScreen";
  blue_->scaleX = scaleForWidth(*blue_, kWidth);
  blue_->scaleY = scaleForHeight(*blue_, kHeight);
  blue_->alpha = 0;
  blue_->fadeAsOne = true;  // the sky's clouds and rays fade in together
  addChild(blue_);
}

FirstScreenMain::~FirstScreenMain() = default;

void FirstScreenMain::toCreate() {
  const char* layers[] = {"mainFonFirstPage01", "mainFonFirstPage02", "mainFonFirstPage03"};
  for (int i = 0; i < 3; ++i) {
    // The layers are only loaded here. They join the display list in backgroundIn, so that they
    // can be put in front of the logo parts made there.
    fon_[i] = std::make_shared<engine::Bitmap>(createBitmapData(layers[i]));
    fon_[i]->name = std::string("fon") + std::to_string(i + 1);
  }
  // The sky fades in stretched to three stage heights; backgroundIn then draws it together to one,
  // which looks like a camera coming to rest.
  blue_->scaleY = scaleForHeight(*blue_, 3 * kHeight);
  musicSwitch_ = std::make_shared<MusicSwitch>();
  addChild(musicSwitch_);
  gameTweens().add(
      blue_, {{"alpha", 1}},
      {.time = 2, .transition = engine::Ease::OutCirc, .onComplete = [this] { backgroundIn(); }});
}

void FirstScreenMain::backgroundIn() {
  pomvaleLogo1_ = createClip("PomvaleLogo1");
  pomvaleLogo1_->x = kCentreX;
  pomvaleLogo1_->y = kHeight;
  // The logo grows out of a point at the bottom centre, from scale 0 at y = kHeight up to full
  // size at y = 451.
  pomvaleLogo1_->scaleX = pomvaleLogo1_->scaleY = 0;
  pomvaleLogo2_ = createClip("PomvaleLogo2");
  pomvaleLogo2_->alpha = 0;
  pomvaleLogo3_ = createClip("PomvaleLogo2");  // the echo
  pomvaleLogo3_->alpha = 0;
  pomvaleLogo4_ = createClip("PomvaleLogo3");
  pomvaleLogo4_->x = kCentreX;
  pomvaleLogo4_->y = -nodeHeight(*pomvaleLogo4_);
  // Child order is draw order: the logo parts go in first, so the landscape rises in front of
  // them, and the progress bar goes in after both.
  for (auto& part : {pomvaleLogo1_, pomvaleLogo2_, pomvaleLogo3_, pomvaleLogo4_}) addChild(part);
  for (int i = 2; i >= 0; --i) {  // the front layer last
    fon_[i]->y = kHeight;
    addChild(fon_[i]);
  }
  progress_ = createClip("fisrtScreenProgressBarMc");
  progress_->x = kCentreX;
  progress_->y = kProgressY;
  progress_->alpha = 0;
  bar_ = progress_->find("bar");
  if (bar_) bar_->x = kBarStart;
  addChild(progress_);

  // This tween carries the chain on after 0.8 s. The sky's tween below runs for 2.5 s beside it
  // and nothing waits for it.
  gameTweens().add(
      pomvaleLogo1_, {{"scaleX", 1}, {"scaleY", 1}, {"y", 451}},
      {.time = 0.8, .transition = engine::Ease::InCubic, .onComplete = [this] { logoMainIn(); }});
  gameTweens().add(blue_, {{"scaleY", scaleForHeight(*blue_, kHeight)}},
                   {.time = 2.5, .transition = engine::Ease::OutCirc});
  if (auto& sound = PomvaleModel::getInstance().sound) sound->playMusic(PomvaleSound::BIG_WELCOME);
}

void FirstScreenMain::logoMainIn() {
  // The offsets count from where the first part has come to rest, so this must run after its
  // tween: y is 451 + 125 = 576.
  pomvaleLogo2_->x = pomvaleLogo1_->x + 60;
  pomvaleLogo2_->y = pomvaleLogo1_->y + 125;
  pomvaleLogo2_->scaleX = pomvaleLogo2_->scaleY = 3;
  pomvaleLogo2_->rotation = -45;
  gameTweens().add(
      pomvaleLogo2_, {{"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}, {"rotation", 0}},
      {.time = 0.2, .transition = engine::Ease::InCirc, .onComplete = [this] { logoSecondIn(); }});
}

void FirstScreenMain::logoSecondIn() {
  // The echo starts exactly on the second part at half alpha, then swells to three times its size
  // while it fades out.
  pomvaleLogo3_->x = pomvaleLogo2_->x;
  pomvaleLogo3_->y = pomvaleLogo2_->y;
  pomvaleLogo3_->alpha = 0.5;
  gameTweens().add(pomvaleLogo3_, {{"scaleX", 3}, {"scaleY", 3}, {"alpha", 0}},
                   {.time = 1.4, .transition = engine::Ease::OutCirc});
  // Layer 0, the front one, arrives first and those behind it lag by 0.1 s each. The bar's fade
  // takes 1 s, so the bar may start while the back layers still move.
  const double rise[] = {1, 1.1, 1.2};
  for (int i = 0; i < 3; ++i)
    gameTweens().add(fon_[i], {{"y", kHeight - nodeHeight(*fon_[i])}},
                     {.time = rise[i], .transition = engine::Ease::OutCirc});
  gameTweens().add(pomvaleLogo4_, {{"y", 0}}, {.time = 1});
  gameTweens().add(progress_, {{"alpha", 1}}, {.time = 1, .onComplete = [this] { progressIn(); }});
}

void FirstScreenMain::progressIn() {
  barSteps_ = engine::Context::current().clock().onFrame([this] { stepBar(); });
}

void FirstScreenMain::stepBar() {
  // The bar shows no real loading.
  const double step = barStep(engine::Context::current().random().next());
  if (bar_) bar_->x += step;
  // Without a "bar" child the bar counts as full, so the first frame already leads on to the start
  // button instead of stalling the title.
  if (!bar_ || bar_->x >= 0) {
    // A last step may overshoot: from -4 a step of 9 gives 5, which is set back to 0.
    if (bar_) bar_->x = 0;
    // The frame steps must end here, or each later frame would start another fade and run
    // progressOut again.
    barSteps_.reset();
    gameTweens().add(progress_, {{"alpha", 0}},
                     {.time = 1, .onComplete = [this] { progressOut(); }});
  }
}

double FirstScreenMain::barStep(double random) {
  // For example, 0.04 gives 1.4 and so 1, 0.05 gives 1.5 and so 2, and 0.95 gives 10.5 and so 11.
  // The mean step is 6, so the 720 units take about 120 frames.
  return roundHalfUp(random * 10 + 1);
}

void FirstScreenMain::progressOut() {
  const double sink[] = {1, 1.1, 1.2};
  for (int i = 0; i < 3; ++i)
    gameTweens().add(fon_[i], {{"y", kHeight}},
                     {.time = sink[i], .transition = engine::Ease::InCirc});
  startBott_ = createClip("StartBottTempMC");
  startBott_->name = "startBott";
  startBott_->x = kCentreX;
  startBott_->y = kProgressY;
  startBott_->alpha = 0;
  startBott_->buttonMode = true;
  startBott_->mouseChildren = false;
  addChild(startBott_);
  // The fade lasts 2 s and the slowest layer sinks in 1.2 s, so the landscape is gone before the
  // button takes input.
  gameTweens().add(startBott_, {{"alpha", 1}},
                   {.time = 2, .onComplete = [this] { startButtonIn(); }});
}

void FirstScreenMain::startButtonIn() {
  startSubs_ += startBott_->onPointer(engine::events::kPointerDown, [](engine::PointerEvent&) {
    if (auto& sound = PomvaleModel::getInstance().sound)
      sound->playSound(PomvaleSound::USER_WAS_CLICK);
  });
  startSubs_ += startBott_->onPointer(engine::events::kClick,
                                      [this](engine::PointerEvent&) { startClicked(); });
}

void FirstScreenMain::startClicked() {
  if (leaving_) return;  // one report, however many clicks
  leaving_ = true;
  gameTweens().add(pomvaleLogo4_, {{"y", -nodeHeight(*pomvaleLogo4_)}},
                   {.time = 0.5, .transition = engine::Ease::InCirc, .onComplete = [] {
                      if (auto* main = PomvaleModel::getInstance().main)
                        main->screenReady(PomvaleModel::FIRST_SCREEN);
                    }});
}

void FirstScreenMain::toDelete() {
  barSteps_.reset();
  startSubs_.clear();
  auto stopTweens = [](const std::shared_ptr<engine::Node>& n) {
    // The title may be closed at any stage, when the nodes of later stages do not exist yet.
    if (n) gameTweens().removeTweens(n);
  };
  for (const auto& n :
       {blue_, progress_, pomvaleLogo1_, pomvaleLogo2_, pomvaleLogo3_, pomvaleLogo4_})
    stopTweens(n);
  for (const auto& layer : fon_) stopTweens(layer);
  if (musicSwitch_) musicSwitch_->toDelete();
  removeChildren();
}

}  // namespace game
