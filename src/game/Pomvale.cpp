/*
 * Prepares the canvas and then moves the game along: a finished screen reports its identifier to
 * screenReady, which finds it in kFlow and runs the step that takes layers down and puts others
 * up. Open layers live in PomvaleModel's fields, and a filled field is itself the sign that the
 * layer is open; the guards against second panels, the clock's resume and the dump all read it.
 * init has to come before run, which needs mainCont. Notices, the greeting and the game hub pause
 * the clock as they open, so a close handler must empty its field before asking whether the clock
 * may go on.
 */
#include "game/Pomvale.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/display/shape.h"
#include "engine/display/stage.h"
#include "engine/display/text_field.h"
#include "game/ActionMenuContract.h"
#include "game/GameAssets.h"
#include "game/GameRules.h"
#include "game/GameTimer.h"
#include "game/NumberRules.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleQuizzes.h"
#include "game/PomvaleSound.h"
#include "game/ScreenBase.h"
#include "game/ScreenKit.h"
#include "game/veiw/GameBody.h"
#include "game/veiw/Screens/ChooseAnimalScreen.h"
#include "game/veiw/Screens/FirstScreenMain.h"
#include "game/veiw/Screens/ShopScreen.h"
#include "game/veiw/Screens/VideoPlayerScreen.h"
#include "game/veiw/games/MiniGamesAlone.h"
#include "game/veiw/games/gameHippo/Games.h"
#include "game/veiw/infoPan/InfoPan1.h"
#include "game/veiw/infoPan/InfoPanAboutSomeAction.h"
#include "game/veiw/infoPan/quizz/InfoPanQuestions.h"
#include "game/veiw/mapsRancho/MapScreen.h"

namespace game {

namespace {
constexpr double kDeviceStartDelayMs = 2000;

constexpr int kFeedButton = 1;  // the action menu's feeding button
}  // namespace

std::shared_ptr<Pomvale> Pomvale::create(EntryPlatform platform) {
  return std::shared_ptr<Pomvale>(new Pomvale(std::move(platform)));
}

Pomvale::Pomvale(EntryPlatform platform) : platform_(std::move(platform)) {}

// The model keeps a plain pointer to this object, so it is cleared here. hasInstance is asked
// first because getInstance would create a fresh model, and the comparison leaves another entry
// object's registration alone.
Pomvale::~Pomvale() {
  if (PomvaleModel::hasInstance() && PomvaleModel::getInstance().main == this)
    PomvaleModel::getInstance().main = nullptr;
}

// Set-up waits for a stage: a call without one does nothing, and a later one can still start it.
void Pomvale::onAdded() {
  if (!initialised_ && stage()) init();
}

// Works once, whoever calls it. The web path scales the canvas and can run the game before this
// returns; the device path leaves both to onTimerSizeComplete.
void Pomvale::init() {
  if (initialised_) return;
  initialised_ = true;
  txtMc_ = createClip("test_mc_mc");

  auto& model = PomvaleModel::getInstance();
  // Clock, need records, chosen animals and food tables: a first start writes
  // its defaults here, before any screen shows.
  model.restoreOrCreateSavedState();
  model.main = this;
  model.sound = std::make_shared<PomvaleSound>();
  // scaleCanvas and addLetterbox read the window's size from the model, so it is stored before
  // either can run.
  model.APP_WIDTH = platform_.windowWidth;
  model.APP_HEIGHT = platform_.windowHeight;

  subs_ += engine::Context::current().inspector().add("screens", [] { return shownScreens(); });

  mainCont = std::make_shared<engine::Node>();
  mainCont->name = "mainCont";
  auto background = std::make_shared<engine::Shape>();
  background->graphics().beginFill(0x000000);
  background->graphics().drawRect(0, 0, PomvaleModel::ORIGINAL_WIDTH,
                                  PomvaleModel::ORIGINAL_HEIGHT);
  // The backdrop is only paint and must not become the target of clicks.
  background->mouseEnabled = false;
  mainCont->addChild(background);
  addChild(mainCont);

  if (!model.WEB) {
    // The device build shows its black canvas a moment before it starts.
    sizeTimer_ = std::make_unique<engine::Timer>(kDeviceStartDelayMs, 1);
    sizeTimerDone_ = sizeTimer_->onComplete([this] { onTimerSizeComplete(); });
    sizeTimer_->start();
    return;
  }
  scaleCanvas();
  // The bars are measured from the scale that scaleCanvas has just set, so the two calls cannot
  // change places.
  addLetterbox(mainCont->scaleX);
  model.GAME_SCALE = 1;
  // Without topLevel the canvas stays ready but empty until someone calls run.
  if (platform_.topLevel) run();
}

// The layers of the game as the model holds them, in the order of the flow:
// the dump lists those that are up.
namespace {
// Pairs the name printed in the dump with a test of whether that model field is filled. A new
// layer needs a row here to appear in dumps.
struct Layer {
  const char* field;
  bool (*shown)(const PomvaleModel&);
};
constexpr Layer kLayers[] = {
    {"firstScreen", [](const PomvaleModel& m) { return m.firstScreen != nullptr; }},
    {"videoScreen", [](const PomvaleModel& m) { return m.videoScreen != nullptr; }},
    {"chooseAnimalScreen", [](const PomvaleModel& m) { return m.chooseAnimalScreen != nullptr; }},
    {"map", [](const PomvaleModel& m) { return m.map != nullptr; }},
    {"gameBody", [](const PomvaleModel& m) { return m.gameBody != nullptr; }},
    {"gameTimer", [](const PomvaleModel& m) { return m.gameTimer != nullptr; }},
    {"shop", [](const PomvaleModel& m) { return m.shop != nullptr; }},
    {"games", [](const PomvaleModel& m) { return m.games != nullptr; }},
    {"infoPanHungry", [](const PomvaleModel& m) { return m.infoPanHungry != nullptr; }},
    {"infoPan", [](const PomvaleModel& m) { return m.infoPan != nullptr; }},
    {"answPan", [](const PomvaleModel& m) { return m.answPan != nullptr; }},
};
}  // namespace

nlohmann::json Pomvale::shownScreens() {
  const auto& model = PomvaleModel::getInstance();
  nlohmann::json shown = nlohmann::json::array();
  // Names come out in table order, not in order of opening: a care scene with its clock and a
  // notice gives gameBody, gameTimer, infoPanHungry.
  for (const auto& layer : kLayers)
    if (layer.shown(model)) shown.push_back(layer.field);
  return shown;
}

// Tries the width first and turns to the height only if the canvas would be too tall. A 1920 x
// 1080 window first gives 1.2, but 901 * 1.2 = 1081.2 is over 1080, so the result is 1080 / 901,
// about 1.1987.
double Pomvale::fitScale(double windowWidth, double windowHeight) {
  double s = windowWidth / PomvaleModel::ORIGINAL_WIDTH;
  if (PomvaleModel::ORIGINAL_HEIGHT * s > windowHeight)
    s = windowHeight / PomvaleModel::ORIGINAL_HEIGHT;
  return s;
}

void Pomvale::scaleCanvas() {
  const auto& model = PomvaleModel::getInstance();
  mainCont->scaleX = mainCont->scaleY = fitScale(model.APP_WIDTH, model.APP_HEIGHT);
}

// Finishes what init left open on the device path. Unlike the web path it adds no bars and starts
// the game without looking at topLevel.
void Pomvale::onTimerSizeComplete() {
  sizeTimerDone_.reset();
  sizeTimer_.reset();
  scaleCanvas();
  PomvaleModel::getInstance().GAME_SCALE = 1;
  run();
}

// Bars are children of this node rather than of mainCont, so they are placed in window pixels,
// unaffected by the canvas's scale, and, being added later, cover whatever sticks out of the
// canvas.
void Pomvale::addBar(double barX, double barY, double width, double height) {
  // Drawn once into pixels: a bar never changes.
  auto pixels = std::make_shared<engine::PixelBuffer>(static_cast<int>(width),
                                                      static_cast<int>(height), false, 0xFF000000);
  auto bar = std::make_shared<engine::Bitmap>(pixels);
  bar->x = barX;
  bar->y = barY;
  bars_.push_back(bar);
  addChild(bar);
}

// Centres the canvas and fills the margins on both sides. A 2000 x 901 window has scale 1, so 400
// pixels are left over: mainCont moves to x = 200 and the bars stand at 0 and 1800, each 200 wide.
void Pomvale::addLetterbox(double s) {
  const auto& model = PomvaleModel::getInstance();
  const double w = model.APP_WIDTH, h = model.APP_HEIGHT;
  if (PomvaleModel::ORIGINAL_WIDTH * s < w) {
    mainCont->x = roundHalfUp((w - PomvaleModel::ORIGINAL_WIDTH * s) / 2);
    // The scale comes from a division, so the scaled canvas can fall a hair short of the window.
    // Such a margin rounds to 0 and no bar is made for it.
    if (mainCont->x > 0) {
      addBar(0, 0, mainCont->x, h);
      addBar(w - mainCont->x, 0, mainCont->x, h);
    }
  }
  if (PomvaleModel::ORIGINAL_HEIGHT * s < h) {
    mainCont->y = roundHalfUp((h - PomvaleModel::ORIGINAL_HEIGHT * s) / 2);
    if (mainCont->y > 0) {
      addBar(0, 0, w, mainCont->y);
      addBar(0, h - mainCont->y, w, mainCont->y);
    }
  }
}

void Pomvale::run() {
  // init, the device timer and outside callers can all get here; only the first call that finds a
  // canvas builds anything.
  if (started_ || !mainCont) return;
  started_ = true;
  auto& model = PomvaleModel::getInstance();
  // First screen, video, animal choice and map go inside this node. The care scene, clock, shop
  // and panels are added to mainCont after it and so lie above.
  model.screenBase = std::make_shared<ScreenBase>();
  model.screenBase->name = "screenBase";
  mainCont->addChild(model.screenBase);
  if (!platform_.miniGame.empty()) {
    // One mini-game alone, for play and tests: no first screen, no clock.
    if ((miniGameAlone_ = createMiniGameAlone(platform_.miniGame))) {
      miniGameAlone_->name = "miniGame";
      mainCont->addChild(miniGameAlone_);
    }
    // Returns even when the factory gave null: the canvas then stays black and the normal game
    // does not start in its place.
    return;
  }
  model.firstScreen = std::make_shared<FirstScreenMain>();
  model.screenBase->addChild(model.firstScreen);
  model.firstScreen->toCreate();
}

void Pomvale::showAnimalChoice(bool forNew) {
  auto& model = PomvaleModel::getInstance();
  model.chooseAnimalScreen = std::make_shared<ChooseAnimalScreen>(forNew);
  if (model.screenBase) model.screenBase->addChild(model.chooseAnimalScreen);
}

void Pomvale::showMap() {
  auto& model = PomvaleModel::getInstance();
  model.map = std::make_shared<MapScreen>();
  if (model.screenBase) model.screenBase->addChild(model.map);
}

// The clock outlives the care scene: fromCareSceneToMap leaves it in place, so the next visit
// finds the same one. Only the step after a passed quiz drops it, and the visit after that builds
// a new one.
void Pomvale::createGameTimerOrRaiseIt() {
  auto& model = PomvaleModel::getInstance();
  if (!model.gameTimer) {
    auto timer =
        std::make_shared<GameTimer>([](const std::string& symbol) { return createClip(symbol); });
    timer->x = rules::CLOCK_X;
    timer->y = rules::CLOCK_Y;
    mainCont->addChild(timer);
    model.gameTimer = timer;
    timer->toCheckForFirstViz();
  } else {
    mainCont->addChild(model.gameTimer);  // back on top, above the new care scene
    model.gameTimer->toCheckForFirstViz();
  }
}

// The flow between the screens: what each report leads to.
const Pomvale::Transition Pomvale::kFlow[] = {
    {PomvaleModel::FIRST_SCREEN, &Pomvale::fromFirstScreenToVideo},
    {PomvaleModel::VIDEO_SCREEN, &Pomvale::fromVideoToAnimalChoice},
    {PomvaleModel::CHOOSE_ANIMAL_SCREEN, &Pomvale::fromAnimalChoiceToMap},
    {PomvaleModel::MAP_SCREEN, &Pomvale::fromMapToCareScene},
    {PomvaleModel::ANIMAL_ACTION_SCREEN, &Pomvale::fromCareSceneToMap},
    {PomvaleModel::QUEES_ANSWERS, &Pomvale::fromQuizToNewAnimalChoice},
    {PomvaleModel::SHOP_SCREEN, &Pomvale::openShop},
    {PomvaleModel::SHOP_SCREEN_READY, &Pomvale::closeShop},
};

// The step runs to its end before this returns, so a reporting screen may already be taken down
// when control comes back to it, as the first screen is in fromFirstScreenToVideo.
void Pomvale::screenReady(const std::string& screen) {
  for (const auto& transition : kFlow)
    if (screen == transition.screen) return (this->*transition.steps)();
  // Other identifiers do nothing.
}

void Pomvale::fromFirstScreenToVideo() {
  auto& model = PomvaleModel::getInstance();
  tearDown(model.firstScreen);
  model.videoScreen = std::make_shared<VideoPlayerScreen>();
  if (model.screenBase) model.screenBase->addChild(model.videoScreen);
}

void Pomvale::fromVideoToAnimalChoice() {
  tearDown(PomvaleModel::getInstance().videoScreen);
  showAnimalChoice(/*forNew=*/false);
}

void Pomvale::fromAnimalChoiceToMap() {
  tearDown(PomvaleModel::getInstance().chooseAnimalScreen);
  showMap();
}

void Pomvale::fromMapToCareScene() {
  auto& model = PomvaleModel::getInstance();
  tearDown(model.map);
  if (model.sound) model.sound->playMusic(PomvaleSound::BIG_WELCOME, false);
  auto scene = std::make_shared<GameBody>();
  mainCont->addChild(scene);
  // The clock comes after the scene has been added, so that it ends up above it whether it is new
  // or kept.
  model.gameBody = scene;
  createGameTimerOrRaiseIt();
}

void Pomvale::fromCareSceneToMap() {
  tearDownCareScene();
  showMap();
}

void Pomvale::tearDownCareScene() {
  auto& model = PomvaleModel::getInstance();
  auto scene = std::dynamic_pointer_cast<GameBody>(model.gameBody);
  // The model's pointer is emptied before the scene is taken down, so code that runs meanwhile and
  // asks for gameBody finds none; the local pointer keeps the scene alive until tearDown has had
  // it.
  model.gameBody.reset();
  tearDown(scene);
}

// Clears the way for another animal. The clock object goes first, paused and taken off the canvas,
// but the game time stays in the model. Both the care scene and the map are then taken down, so
// the step does not depend on which one was showing.
void Pomvale::fromQuizToNewAnimalChoice() {
  auto& model = PomvaleModel::getInstance();
  if (auto timer = model.gameTimer) {
    timer->toPause(true);
    mainCont->removeChild(timer.get());
    model.gameTimer.reset();
  }
  tearDownCareScene();
  tearDown(model.map);
  showAnimalChoice(/*forNew=*/true);
}

void Pomvale::openShop() {
  auto& model = PomvaleModel::getInstance();
  if (model.shop) return;  // one shop; a second click while it opens changes nothing
  model.shop = std::make_shared<ShopScreen>();
  mainCont->addChild(model.shop);  // over everything; the clock runs on under it
}

// The clock is left alone here because openShop did not pause it.
void Pomvale::closeShop() {
  tearDown(PomvaleModel::getInstance().shop);
}

// The five requests differ only in the kind they pass on; the guard, the panel and the pause are
// shared in toCreateInfoPan.
void Pomvale::toCreateInfoPanHangry() {
  toCreateInfoPan(InfoPanAboutSomeAction::HANGRY);
}
void Pomvale::toCreateInfoPanWash() {
  toCreateInfoPan(InfoPanAboutSomeAction::WASH);
}
void Pomvale::toCreateInfoPanPlay() {
  toCreateInfoPan(InfoPanAboutSomeAction::PLAY);
}
void Pomvale::toCreateInfoPanSleep() {
  toCreateInfoPan(InfoPanAboutSomeAction::SLEEP);
}
void Pomvale::toCreateInfoPanSick() {
  toCreateInfoPan(InfoPanAboutSomeAction::SICK);
}

void Pomvale::toCreateInfoPan(const char* kind) {
  auto& model = PomvaleModel::getInstance();
  // infoPanHungry holds a notice of whichever kind, not just the hungry one, so this one test
  // keeps all five apart.
  if (model.infoPanHungry || model.infoPan || !mainCont) return;
  model.infoPanHungry = std::make_shared<InfoPanAboutSomeAction>(kind);
  mainCont->addChild(model.infoPanHungry);
  if (model.gameTimer) model.gameTimer->toPause(true);
}

void Pomvale::infoPanHangryReadyForDelete(const std::string& kind) {
  auto& model = PomvaleModel::getInstance();
  // Must come before the resume, or the notice being closed would still count as open and the
  // clock would stay paused.
  tearDown(model.infoPanHungry);
  resumeClockUnlessPanelOpen();
  if (!model.actionMenu) return;
  // Closing the hungry notice acts as a press of the feeding button; the other kinds just close.
  // The lock check follows so that it judges the menu as that press left it.
  if (kind == InfoPanAboutSomeAction::HANGRY) model.actionMenu->bottWasClick(kFeedButton);
  model.actionMenu->analizAboutLock();
}

void Pomvale::toCreateInfoPanDay() {
  auto& model = PomvaleModel::getInstance();
  auto* record = model.currentRecord();
  // One greeting at a time: a second one would leave the first orphaned on the canvas.
  if (!record || model.infoPan || !mainCont) return;
  if (record->infoPan1WasViz() || record->QUIZZ_WAS_SUCCESS()) return;
  auto& days = record->arDaysInfo;
  if (days.size() >= rules::GREETING_DAYS) return;
  const std::uint32_t today = model.gameTime.days;
  // resetForNewDay clears the flag tested above without changing the day number, so this search is
  // what still stops a second greeting on the same day.
  if (std::find(days.begin(), days.end(), today) != days.end()) return;
  days.push_back(today);
  record->infoPan1WasViz(true);  // saves the day with it
  // The list's length, today included, picks the greeting, not the day number: with days 1 and 2
  // greeted and today day 4, the list becomes 1, 2, 4 and greeting 3 is shown. A missed day skips
  // no greeting.
  model.infoPan =
      std::make_shared<InfoPan1>(static_cast<std::uint32_t>(days.size()), rules::GREETING_DELAY_MS);
  mainCont->addChild(model.infoPan);
  if (model.gameTimer) model.gameTimer->toPause(true);
}

void Pomvale::infoPanReadyForDelete() {
  auto& model = PomvaleModel::getInstance();
  tearDown(model.infoPan);
  if (model.actionMenu) model.actionMenu->analizAboutLock();
  resumeClockUnlessPanelOpen();
}

void Pomvale::toCreateQuissPan() {
  auto& model = PomvaleModel::getInstance();
  if (model.answPan || !mainCont) return;
  auto quizz = quizzFor(model.curentAnimalNow);
  model.answPan =
      std::make_shared<InfoPanQuestions>(std::move(quizz.title), std::move(quizz.questions));
  mainCont->addChild(model.answPan);
}

// A passed quiz goes on through the same table as a screen's report. With goOn false only the
// panel goes, and the scene, clock and animal stay.
void Pomvale::quissPanReadyForDelete(bool goOn) {
  tearDown(PomvaleModel::getInstance().answPan);
  if (goOn) screenReady(PomvaleModel::QUEES_ANSWERS);
}

// Lets the clock go on only when no notice, greeting or hub is left, so closing a notice over the
// open hub keeps it paused. The quiz and the shop are not tested, since they do not pause it.
void Pomvale::resumeClockUnlessPanelOpen() {
  auto& model = PomvaleModel::getInstance();
  if (model.gameTimer && !model.infoPan && !model.infoPanHungry && !model.games)
    model.gameTimer->toPause(false);
}

void Pomvale::toCreateGames() {
  auto& model = PomvaleModel::getInstance();
  if (model.games || !mainCont) return;  // one hub at a time
  // Charged only after the guard, so a repeated request costs no time. A hub opened at 13:20 moves
  // the game to 14:20.
  model.gameTime.addSeconds(rules::GAME_SECONDS_PER_HOUR);
  if (model.gameTimer) model.gameTimer->toPause(true);
  model.games = Games::create();
  mainCont->addChild(model.games);
}

void Pomvale::toDeleteGames() {
  auto& model = PomvaleModel::getInstance();
  // A stray call with no hub open must not restart a clock that a notice has paused.
  if (!model.games) return;
  tearDown(model.games);
  if (model.gameTimer) model.gameTimer->toPause(false);
}

namespace {
// Null when the clip is missing or has no text field of that name; the debug calls then do nothing
// and debugText gives an empty string.
std::shared_ptr<engine::TextField> debugField(const std::shared_ptr<engine::Clip>& clip) {
  return clip ? clip->findAs<engine::TextField>("txt") : nullptr;
}
}  // namespace

void Pomvale::cleartxt() {
  if (auto txt = debugField(txtMc_)) txt->setText("");
}

void Pomvale::addTxt(const std::string& text) {
  if (auto txt = debugField(txtMc_)) txt->appendText("\n" + text);
}

// Writes the whole record on one line, then one line per key if it is an object. Strings appear
// without quotes and other values as JSON, so {"num": 2, "name": "a"} adds name:a and num:2.
void Pomvale::printData(const nlohmann::json& record) {
  std::string lines = "printData " + record.dump();
  if (record.is_object())
    for (const auto& [key, value] : record.items())
      lines += "\n  " + key + ":" + (value.is_string() ? value.get<std::string>() : value.dump());
  addTxt(lines);
}

std::string Pomvale::debugText() const {
  auto txt = debugField(txtMc_);
  return txt ? txt->text() : std::string();
}

}  // namespace game
