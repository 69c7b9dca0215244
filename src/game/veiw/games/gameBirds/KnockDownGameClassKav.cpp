/*
 * Runs the knock-down game as a chain of screens held one at a time in screenHolder_. A screen
 * sends a ScreenEvent, onScreenEvent updates the levels and scores and notes the next screen in
 * fadeInScreenNo_, and fadeOut hides the old screen. When that fade ends, showScreen builds or
 * reuses the noted screen and fades it in. Screens are kept between visits, so whatever changes
 * from level to level is passed to them again on each showing. A reload takes another path: it
 * drops all the screens and starts over with a new ScoreBook and LevelManager.
 */
#include "game/veiw/games/gameBirds/KnockDownGameClassKav.h"

#include "engine/core/context.h"
#include "engine/core/inspector.h"
#include "game/GameAssets.h"

namespace game {

namespace {

// RELOAD is left out because showScreen subscribes to it separately: it leads to a delayed
// restart, not to a fade.
constexpr const char* kScreenEvents[] = {ScreenEvent::PLAY_CLICKED,
                                         ScreenEvent::HOW_TO_PLAY_CLICKED,
                                         ScreenEvent::LEVEL_SELECTED,
                                         ScreenEvent::GAME_OVER,
                                         ScreenEvent::RESTART_LEVEL_CLICKED,
                                         ScreenEvent::NEXT_LEVEL_CLICKED,
                                         ScreenEvent::SELECT_LEVEL_CLICKED,
                                         ScreenEvent::MAIN_MENU_CLICKED,
                                         ScreenEvent::END_CLICKED};

}  // namespace

KnockDownGameClassKav::KnockDownGameClassKav() {
  name = "game";
  gameMC_ = createClip("KnockDownGameMC");
  gameMC_->name = "gameMC";
  gameMC_->stop();
  addChild(gameMC_);
  screenHolder_ = gameMC_->find("screenHolder");
  // Art without this child gets an empty node, so the rest of the class can use screenHolder_
  // without a check.
  if (!screenHolder_) {
    screenHolder_ = std::make_shared<engine::Node>();
    gameMC_->addChild(screenHolder_);
  }
  auto sky = gameMC_->find("background");
  if (!sky) {
    sky = std::make_shared<engine::Node>();
    // Index 0 puts the substitute sky behind the other children of the frame.
    gameMC_->addChildAt(sky, 0);
  }
  background_ = std::make_unique<Background>(sky);
  background_->start();
  inspection_ =
      engine::Context::current().inspector().add("knockDown", [this] { return inspectorView(); });
  // Comes last because showScreen adds the first screen to screenHolder_.
  startGame();
}

// The deleted_ flag makes this a no-op when the host has already called toDelete.
KnockDownGameClassKav::~KnockDownGameClassKav() {
  toDelete();
}

void KnockDownGameClassKav::startGame() {
  scoreBook_ = std::make_unique<ScoreBook>();
  levelManager_ = std::make_unique<LevelManager>();
  fadeInScreenNo_ = SCREEN_START;
  showScreen();
}

void KnockDownGameClassKav::toDelete() {
  if (deleted_) return;
  deleted_ = true;
  // Play stops before the children are removed. The managers and screens stay in their members
  // until destruction, so the accessors still have objects to return.
  if (playScreen_) playScreen_->stopGame();
  background_->stop();
  // The finish handler goes before its tween, as it would call showScreen and put a screen back.
  screenTweenSubs_.clear();
  screenTween_.reset();
  screenEvents_.clear();
  reload_.reset();
  reloadLater_.reset();
  inspection_.reset();
  removeChildren();
}

engine::Node* KnockDownGameClassKav::screenOnShow() const {
  return screenHolder_->numChildren() ? screenHolder_->childAt(0).get() : nullptr;
}

void KnockDownGameClassKav::listen(const std::shared_ptr<engine::Node>& screen) {
  // The handler holds the screen weakly, so that a listener on the screen does not keep that same
  // screen alive.
  std::weak_ptr<engine::Node> weak = screen;
  for (const char* type : kScreenEvents) {
    screenEvents_ += screen->on<ScreenEvent>(type, [this, weak](ScreenEvent& e) {
      if (auto s = weak.lock()) onScreenEvent(e, s);
    });
  }
}

// Each known type sets fadeInScreenNo_ and then reaches the shared fadeOut at the end. An unknown
// type returns early and leaves the present screen alone.
void KnockDownGameClassKav::onScreenEvent(const ScreenEvent& e,
                                          const std::shared_ptr<engine::Node>& screen) {
  // One screen change at a time: a second click during the fade is dropped.
  if (fadingOut_) return;
  const std::string& type = e.type();
  if (type == ScreenEvent::PLAY_CLICKED) {
    fadeInScreenNo_ = SCREEN_LEVEL;
  } else if (type == ScreenEvent::HOW_TO_PLAY_CLICKED) {
    fadeInScreenNo_ = SCREEN_INSTRUCTIONS;
  } else if (type == ScreenEvent::LEVEL_SELECTED) {
    // A selection without an index counts as level 0.
    levelManager_->selectLevel(e.data().selectedIndex.value_or(0));
    fadeInScreenNo_ = SCREEN_PLAY;
  } else if (type == ScreenEvent::GAME_OVER) {
    // Scores are settled here, before the fade, because showScreen hands the message and record to
    // the level-over screen once the fade ends.
    gameOver(e.data());
    fadeInScreenNo_ = SCREEN_LEVEL_OVER;
  } else if (type == ScreenEvent::RESTART_LEVEL_CLICKED) {
    fadeInScreenNo_ = SCREEN_PLAY;
  } else if (type == ScreenEvent::NEXT_LEVEL_CLICKED) {
    levelManager_->goToNextLevel();
    fadeInScreenNo_ = SCREEN_PLAY;
  } else if (type == ScreenEvent::SELECT_LEVEL_CLICKED || type == ScreenEvent::END_CLICKED) {
    fadeInScreenNo_ = SCREEN_LEVEL;
  } else if (type == ScreenEvent::MAIN_MENU_CLICKED) {
    fadeInScreenNo_ = SCREEN_START;
  } else {
    return;
  }
  fadeOut(screen);
}

// An event without a success value counts as a failure, and a missing time or ball count as 0. The
// open index is stored only when this win opened a level, so replaying an earlier level records a
// score but leaves that index as it was.
void KnockDownGameClassKav::gameOver(const ScreenEventData& data) {
  const std::uint32_t index = levelManager_->curLevelIndex;
  if (data.success.value_or(false)) {
    if (levelManager_->openNextLevel())
      scoreBook_->storeLevelOpenIndex(levelManager_->levelOpenIndex);
    levelOverMessage_ = levelManager_->isLastLevel() ? "Fin du jeu!" : "NIVEAU COMPLÉTÉ";
    levelOverRecord_ =
        scoreBook_->recordSuccess(index, data.timeLeft.value_or(0), data.ballLeft.value_or(0));
  } else {
    levelOverRecord_ = scoreBook_->recordFailure(index);
    levelOverMessage_ = "NIVEAU ECHOUE !";
  }
}

void KnockDownGameClassKav::fadeOut(const std::shared_ptr<engine::Node>& screen) {
  // Only a fade-out raises this flag. An event during a fade-in is accepted, and the new tween
  // then takes the place of the unfinished one.
  fadingOut_ = true;
  screenTweenSubs_.clear();
  screenTween_ = std::make_unique<engine::SimpleTween>(screen, "alpha", engine::regular::easeOut, 1,
                                                       0, FADE_TIME, true);
  std::weak_ptr<engine::Node> weak = screen;
  screenTweenSubs_ += screenTween_->onFinish([this, weak] {
    // Lowered before showScreen, since onScreenEvent would drop any event the next screen sends
    // while it is being added.
    fadingOut_ = false;
    if (auto s = weak.lock()) {
      screenHolder_->removeChild(s.get());
      // The same play screen serves every level, so it is reset after leaving the holder and
      // before showScreen may call startGame on it again.
      if (s == playScreen_) playScreen_->reset();
    }
    showScreen();
  });
}

// Puts the screen noted in fadeInScreenNo_ into the holder. Screens are made on first need, and
// listen is called only then, since calling it on each visit would handle one click several times.
void KnockDownGameClassKav::showScreen() {
  std::shared_ptr<engine::Node> screen;
  bool fadeIn = true;
  switch (fadeInScreenNo_) {
    case SCREEN_START:
      if (!startScreen_) listen(startScreen_ = std::make_shared<StartScreen>());
      screen = startScreen_;
      break;
    case SCREEN_INSTRUCTIONS:
      if (!instructionScreen_) listen(instructionScreen_ = std::make_shared<InstructionScreen>());
      screen = instructionScreen_;
      break;
    case SCREEN_LEVEL:
      if (!levelScreen_) {
        listen(levelScreen_ = std::make_shared<LevelScreen>(levelManager_->levelCount(),
                                                            levelManager_->levelOpenIndex));
        // Never seen the first time: it picks the first level by itself.
        levelScreen_->visible = false;
        // The later fadeOut starts alpha at 1, but visible is still false, so the screen stays
        // unseen during that fade too.
        levelScreen_->alpha = 0;
        fadeIn = false;
      } else {
        // Back from "End": it does not pick by itself again, so it shows its
        // thumbs for the child to go on (hidden, it would leave them stuck).
        levelScreen_->updateThumbs(levelManager_->levelOpenIndex);
        levelScreen_->visible = true;
      }
      screen = levelScreen_;
      break;
    case SCREEN_PLAY:
      if (!playScreen_) listen(playScreen_ = std::make_shared<PlayScreen>());
      // The index counts from 0 and the level number from 1: index 0 is passed as level 1.
      playScreen_->startGame(levelManager_->currentLevel(), levelManager_->curLevelIndex + 1);
      screen = playScreen_;
      break;
    case SCREEN_LEVEL_OVER:
      if (!levelOverScreen_) {
        listen(levelOverScreen_ = std::make_shared<LevelOverScreen>());
        reload_ = levelOverScreen_->on(ScreenEvent::RELOAD, [this](engine::Event&) {
          // Only the knock-down game starts again, never the whole zoo; after
          // the event has been handled, since it tears down the screen that sent it.
          reloadLater_ = engine::Context::current().clock().scheduleAt(
              engine::Context::current().clock().nowUs(), [this] { restartGame(); });
        });
      }
      // Refreshed on each visit, because the reused screen would otherwise keep the previous
      // level's result.
      levelOverScreen_->updateScreen(levelManager_->curLevelIndex + 1,
                                     levelManager_->nextLevelOpen(), levelOverMessage_,
                                     levelOverRecord_);
      screen = levelOverScreen_;
      break;
    default:
      return;
  }
  // Added even without a fade-in, so the hidden level screen is in the holder for fadeOut to
  // remove.
  screenHolder_->addChild(screen);
  if (!fadeIn) return;
  screenTweenSubs_.clear();
  screenTween_ = std::make_unique<engine::SimpleTween>(screen, "alpha", engine::regular::easeOut, 0,
                                                       1, FADE_TIME, true);
}

void KnockDownGameClassKav::clearScreens() {
  if (playScreen_) playScreen_->stopGame();
  screenTweenSubs_.clear();
  screenTween_.reset();
  // The handler that lowers this flag was just dropped with its fade. Left raised, it would make
  // onScreenEvent ignore every later event.
  fadingOut_ = false;
  screenEvents_.clear();
  screenHolder_->removeChildren();
  startScreen_.reset();
  instructionScreen_.reset();
  levelScreen_.reset();
  playScreen_.reset();
  levelOverScreen_.reset();
}

// The reload listener sits on the level-over screen, so it is dropped before clearScreens lets
// that screen go. startGame comes last, and the next level screen is then built from the new
// LevelManager.
void KnockDownGameClassKav::restartGame() {
  reloadLater_.reset();
  reload_.reset();
  clearScreens();
  startGame();
}

nlohmann::json KnockDownGameClassKav::inspectorView() const {
  nlohmann::json view;
  const engine::Node* shown = screenOnShow();
  view["screen"] = shown ? shown->name : "";
  view["level"] = levelManager_->curLevelIndex + 1;
  view["levelOpenIndex"] = levelManager_->levelOpenIndex;
  // Play figures are given only while the play screen is in the holder, not merely because it
  // exists.
  if (playScreen_ && shown == playScreen_.get()) {
    view["ballsLeft"] = playScreen_->ballsLeft();
    view["boxesLeft"] = playScreen_->boxesLeft();
    view["timeLeft"] = playScreen_->secondsLeft();
    view["inFlight"] = playScreen_->inFlight();
    view["playing"] = playScreen_->playing();
  }
  // This is the record of the last finished level; it stays the same until the next game over.
  view["score"] = {{"score", levelOverRecord_.score}, {"highScore", levelOverRecord_.highScore}};
  if (levelOverScreen_) {
    view["scoreSum"] = levelOverScreen_->scoreAnimation().scoreSum();
    view["message"] = levelOverScreen_->txtMessage()->text();
    view["buttons"] = levelOverScreen_->buttonsInView();
  }
  view["store"] = scoreBook_->store().values();
  return view;
}

}  // namespace game
