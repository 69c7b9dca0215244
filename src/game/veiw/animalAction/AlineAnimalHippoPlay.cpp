/*
 * Runs the catching game. toCreate hides the scene's controls, builds the close button, score
 * panel, figure and shape game, and starts the clock; input and frame handlers wait until the
 * entrance tween ends. Each tick then moves the figure toward pointX and hands its position to the
 * game, which answers through toEat. The clock or the close button leads to endGame, which stops
 * play but leaves the nodes standing; toDeleteViz tears the game down and slides the figure out.
 * The flags ended_ and leaving_ keep these last steps from running twice.
 */
#include "game/veiw/animalAction/AlineAnimalHippoPlay.h"

#include <algorithm>
#include <string>

#include "engine/core/context.h"
#include "engine/display/teardown.h"
#include "engine/display/text_field.h"
#include "engine/events/event.h"
#include "engine/tween/tweens.h"
#include "game/GameAssets.h"
#include "game/GameTimer.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/ScreenKit.h"
#include "game/veiw/ActionMenu/ActionMenu.h"
#include "game/veiw/AnimalEyes.h"
#include "game/veiw/AnimalHead.h"
#include "game/veiw/GameBody.h"
#include "game/veiw/animalAction/StandingFigure.h"
#include "game/veiw/games/gameHippo/Game1.h"
#include "game/veiw/icons/Icons.h"
#include "game/veiw/icons/Sensors.h"

namespace game {

namespace {
constexpr double kCloseScale = 0.6;
constexpr double kCloseX = 1100, kCloseY = 10;
constexpr double kPanelStartY = -50, kPanelGoneY = -100, kScoreY = 60;
constexpr double kEntranceSeconds = 1.5;
constexpr double kExitSeconds = 0.5;
constexpr double kFollowShare = 3;  // the animal closes a third of the way per tick

engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}

void playSound(const char* id) {
  if (auto& sound = PomvaleModel::getInstance().sound) sound->playSound(id);
}

// Ends a plain node of ours: nothing of it runs on, and it leaves its container.
template <typename NodeType>
void dropNode(std::shared_ptr<NodeType>& field) {
  if (!field) return;
  // The field is emptied before the teardown, so code reached from there already finds no node,
  // while the local pointer keeps the node alive until it has left its container.
  const auto node = std::exchange(field, nullptr);
  engine::teardown(*node);
  node->removeFromParent();
}

// The cast drops the fraction, so a best score of 7.0 reads "7" and not "7.000000".
std::string whole(double value) {
  return std::to_string(static_cast<long long>(value));
}
}  // namespace

AlineAnimalHippoPlay::AlineAnimalHippoPlay(std::uint32_t num) : AloneAnimal(num) {}

AlineAnimalHippoPlay::~AlineAnimalHippoPlay() = default;

// Each control is looked up anew and skipped when absent or of another type, so this can run
// whatever part of the scene exists.
void AlineAnimalHippoPlay::hideSceneControls(bool hide) {
  auto& model = PomvaleModel::getInstance();
  if (auto body = std::dynamic_pointer_cast<GameBody>(model.gameBody))
    if (auto fan = std::dynamic_pointer_cast<Icons>(body->icons)) fan->toActive(!hide);
  if (auto menu = std::dynamic_pointer_cast<ActionMenu>(model.actionMenu)) menu->visible = !hide;
  if (model.gameTimer) model.gameTimer->visible = !hide;
  if (auto sensors = std::dynamic_pointer_cast<Sensors>(model.sensors))
    sensors->toActiveQuizz(!hide);
}

void AlineAnimalHippoPlay::toCreate() {
  auto& model = PomvaleModel::getInstance();
  hideSceneControls(true);
  score = 0;
  pointX = PomvaleModel::ORIGINAL_WIDTH / 2.0;
  createCloseButton();
  // This tests whether a best score is stored, not its value: a stored 0 is left alone.
  if (!model.gameMax()) model.writeGameMax(0);
  createScorePanel();

  poseType = model.AMINAL_CURRENT_POZE;
  // A number past the table takes the last entry: 9 becomes 5, the clip at y = 901 + 100 = 1001.
  const Placement& place =
      PLAY_CLIPS[std::min<std::size_t>(model.curentAnimalNow, PLAY_CLIPS.size() - 1)];
  placeClip(place.clip, 0);
  hideStandingFigureRig(*animalMc);
  animalMc->x = PomvaleModel::ORIGINAL_WIDTH;
  animalMc->y = yPosition = place.y;
  setDirtSpots(100);
  const double clean = currentClean(), offset = cleanOffset(clean);
  colAnimal = std::make_unique<KavColorTransform>(animalMc);
  colAnimal->cSetTransform({offset, offset, offset});
  setDirtSpots(clean);
  createEyesAndHead();

  // startPlaying waits for the end of this tween because frameStep writes the same x; running both
  // would make them fight over the figure.
  tweens().add(
      animalMc, {{"x", pointX}},
      {.time = kEntranceSeconds, .transition = engine::Ease::OutElastic, .onComplete = [this] {
         tweens().removeTweens(animalMc);
         startPlaying();
       }});
  createGame();
  // Added after the game so that it lies above gameBott, which covers the whole canvas and would
  // otherwise take its clicks.
  addChild(tempBottStopGame);

  // The game's clock runs from here, the entrance included.
  timerPlay = std::make_unique<engine::Timer>(double(MAX_TIME) / TIMER_TICKS, TIMER_TICKS);
  // 120000 / 100 makes ticks of 1200 ms, and the hundredth ends the game just as the close button
  // does.
  timerDone_ = timerPlay->onComplete([this] { endGame(); });
  timerPlay->start();

  own(engine::Context::current().inspector().add("play", [this] { return inspectorView(); }));
}

void AlineAnimalHippoPlay::createCloseButton() {
  tempBottStopGame = createClip("mainGameBottClose");
  tempBottStopGame->name = "tempBottStopGame";
  tempBottStopGame->gotoAndStop(1);
  tempBottStopGame->scaleX = tempBottStopGame->scaleY = kCloseScale;
  tempBottStopGame->x = kCloseX;
  tempBottStopGame->y = kCloseY;
  tempBottStopGame->buttonMode = true;
  own(tempBottStopGame->onPointer(engine::events::kClick, [this](engine::PointerEvent&) {
    playClickSound();
    endGame();
  }));
}

void AlineAnimalHippoPlay::createScorePanel() {
  head = createClip("game1HeadMC");
  head->name = "game1HeadMC";
  head->mouseEnabled = false;
  showBest(PomvaleModel::getInstance().gameMax().value_or(0));
  head->x = PomvaleModel::ORIGINAL_WIDTH / 2.0;
  head->y = kPanelStartY;
  addChild(head);
  if (auto scoreMc = head->find("score")) {
    scoreMc->y = 0;
    setScore(score);
    // The panel drops from -50 to 0 first, and only then does the score slide out to 60. The
    // second step captures scoreMc alone, so it doesn't touch this object when it runs.
    tweens().add(head, {{"y", 0}},
                 {.time = 0.3, .transition = engine::Ease::InCubic, .onComplete = [scoreMc] {
                    engine::Context::current().tweens().add(
                        scoreMc, {{"y", kScoreY}},
                        {.time = 0.7, .transition = engine::Ease::OutBounce});
                  }});
  }
}

void AlineAnimalHippoPlay::createGame() {
  gameCont = std::make_shared<engine::Node>();
  gameCont->name = "gameCont";
  game = std::make_shared<Game1>([this](bool good) { toEat(good); });
  gameCont->addChild(game);
  gameBott = std::make_shared<engine::Shape>();
  gameBott->name = "gameBott";
  // Alpha 0 keeps the fill invisible while the shape still has an area for the pointer. As the
  // last child of gameCont it lies above the falling shapes.
  gameBott->graphics().beginFill(0x000000, 0);
  gameBott->graphics().drawRect(0, 0, PomvaleModel::ORIGINAL_WIDTH, PomvaleModel::ORIGINAL_HEIGHT);
  gameCont->addChild(gameBott);
  addChild(gameCont);
}

void AlineAnimalHippoPlay::startPlaying() {
  // The close button works during the entrance, so the game may have ended before this tween
  // callback comes; no handlers are attached then.
  if (ended_ || leaving_ || !gameBott) return;
  playing_.clear();
  using namespace engine::events;
  playing_ += gameBott->onPointer(kPointerDown, [this](engine::PointerEvent& e) {
    tracking_ = true;
    trackPointer(e.localX());
  });
  playing_ += gameBott->onPointer(kPointerMove, [this](engine::PointerEvent& e) {
    if (tracking_) trackPointer(e.localX());
  });
  // Leaving the area counts as lifting the finger. The last position is still taken, so the figure
  // goes on gliding there after tracking stops.
  for (const char* end : {kPointerUp, kPointerOut})
    playing_ += gameBott->onPointer(end, [this](engine::PointerEvent& e) {
      if (tracking_) trackPointer(e.localX());
      tracking_ = false;
    });
  playing_ += engine::Context::current().clock().onFrame([this] { frameStep(); });
}

void AlineAnimalHippoPlay::stopPlaying() {
  playing_.clear();
  tracking_ = false;
}

// Keeps the target on the canvas: -20 becomes 0.
void AlineAnimalHippoPlay::trackPointer(double x) {
  pointX = std::clamp(x, 0.0, double(PomvaleModel::ORIGINAL_WIDTH));
}

// Each tick covers a third of the remaining way: from 400 with pointX 1000 the figure goes to 600,
// then to about 733. Its x is copied before toLoop, so the game works with this tick's position.
void AlineAnimalHippoPlay::frameStep() {
  animalMc->x += (pointX - animalMc->x) / kFollowShare;
  game->gameAnimalPseudo->x = animalMc->x;
  game->toLoop(timerPlay ? timerPlay->currentCount() : TIMER_TICKS, TIMER_TICKS);
}

void AlineAnimalHippoPlay::toEat(bool good) {
  auto& model = PomvaleModel::getInstance();
  if (good) {
    if (model.animalHead) model.animalHead->toEat();
    if (model.animalEyes) model.animalEyes->lookAt(LOOK_TO_PLACE);
    playSound(PomvaleSound::ANIMAL_EAT_GOOD);
    setScore(score + 1);
  } else {
    if (model.animalEyes) model.animalEyes->lookAt(LOOK_TO_MAD_MOVING);
    playSound(PomvaleSound::ANIMAL_BANG);
    setScore(score - 1);
  }
  // The best score is written only when beaten: with 7 stored, reaching 7 writes nothing and 8 is
  // saved and shown.
  if (model.gameMax().value_or(0) < score) {
    model.writeGameMax(score);
    showBest(score);
  }
}

void AlineAnimalHippoPlay::setScore(int value) {
  // A wrong catch at 0 leaves the score at 0. The value is kept even when the panel has no text
  // field for it.
  score = std::max(0, value);
  if (auto txt = head ? head->findAs<engine::TextField>("score.txt") : nullptr)
    txt->setText(std::to_string(score));
}

void AlineAnimalHippoPlay::showBest(double best) {
  if (auto txt = head ? head->findAs<engine::TextField>("maxTxt") : nullptr)
    txt->setText(BEST_LINE + whole(best));
}

void AlineAnimalHippoPlay::endGame() {
  if (ended_ || leaving_) return;
  ended_ = true;
  stopPlaying();
  // The timer is stopped but kept, so inspectorView can still give its tick count after the end.
  if (timerPlay) timerPlay->stop();
  PomvaleModel::getInstance().userWasSomeAction();
}

void AlineAnimalHippoPlay::toDeleteViz() {
  if (leaving_) return;
  leaving_ = true;
  // Must come before the exit tween is added, because it removes every tween of animalMc and would
  // take that one too.
  prepareForDelete();  // also shows the menu and the clock again
  if (head) tweens().add(head, {{"y", kPanelGoneY}}, {.time = 0.3});
  toDeleteTimer();
  // With no figure there is no tween to call back, so the report is made at once.
  if (!animalMc) return readyForDelete();
  // The exit goes left by the figure's own width: one 300 wide ends at x = -300.
  tweens().add(animalMc, {{"x", -animalMc->bounds(this).width}},
               {.time = kExitSeconds, .transition = engine::Ease::InCirc, .onComplete = [this] {
                  if (head) {
                    tweens().removeTweens(head);
                    removeChild(head.get());
                  }
                  readyForDelete();
                }});
}

void AlineAnimalHippoPlay::toDeleteTimer() {
  // The listener goes before the timer it listens to. A repeat call finds both empty and does
  // nothing, which matters as toDeleteViz gets here twice.
  timerDone_.reset();
  if (timerPlay) timerPlay->stop();
  timerPlay.reset();
}

void AlineAnimalHippoPlay::prepareForDelete() {
  hideSceneControls(false);
  // The handlers go before the nodes, since frameStep uses game without checking it.
  stopPlaying();
  tearDown(game);
  if (gameBott) gameBott->graphics().clear();
  dropNode(gameBott);
  dropNode(gameCont);
  // The close button goes with the game: a second tap must not book the play twice.
  dropNode(tempBottStopGame);
  toDeleteTimer();
  if (animalMc) tweens().removeTweens(animalMc);
}

nlohmann::json AlineAnimalHippoPlay::inspectorView() const {
  const auto bestLine = head ? head->findAs<engine::TextField>("maxTxt") : nullptr;
  // The first match wins. endGame empties playing_ as well, so ended_ has to be tested before an
  // empty bag can mean "entering".
  const char* state = leaving_           ? "leaving"
                      : ended_           ? "ended"
                      : playing_.empty() ? "entering"
                                         : "playing";
  return {{"state", state},
          {"clip", clipSymbol()},
          {"score", score},
          {"best", PomvaleModel::getInstance().gameMax().value_or(0)},
          {"bestLine", bestLine ? bestLine->text() : ""},
          {"shapes", game ? game->cnt : 0},
          {"ticks", timerPlay ? timerPlay->currentCount() : 0},
          {"pointX", pointX},
          {"x", animalMc ? animalMc->x : 0.0}};
}

}  // namespace game
