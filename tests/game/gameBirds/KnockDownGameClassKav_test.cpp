/*
 * Plays the knock-down game's shell from the outside: clicks and simulated time carry it from the
 * start screen through the level screen into play and on to the level-over screen. open() must
 * come first, as the other helpers reach everything through the shell it creates. Results are not
 * played out; endLevel() sends a made-up GAME_OVER from the play screen, and the tests then read
 * the messages, buttons, level indexes and stored scores that follow. The last tests cover the
 * splash and the host that frames the game.
 */
#include "game/veiw/games/gameBirds/KnockDownGameClassKav.h"

#include <gtest/gtest.h>

#include "engine/display/stage.h"
#include "game/veiw/games/KnockDownAlone.h"
#include "game/veiw/games/gameBirds/KnockDownHost.h"
#include "knock_down_test_support.h"

namespace {

using game::KnockDownGameClassKav;
using game::ScoreBook;
using game::ScreenEvent;

class ShellTest : public test::KnockDownTest {
 protected:
  // A test that tears the shell down itself also resets the pointer, so toDelete() does not run a
  // second time here.
  ~ShellTest() override {
    if (shell) shell->toDelete();
  }
  KnockDownGameClassKav& open() {
    shell = std::make_shared<KnockDownGameClassKav>();
    stage->addChild(shell);
    return *shell;
  }
  // Gives an empty string when no screen is on show, so a comparison fails with a readable message
  // and does not crash.
  std::string onShow() const {
    auto* s = shell->screenOnShow();
    return s ? s->name : "";
  }
  engine::LocalStore& store() { return stores.open(ScoreBook::STORE_NAME); }
  // From "Commencer" into level 1.
  void intoLevelOne() {
    // The way in takes about 1.5 s: 0.5 s for the start screen to go, a frame and another 0.5 s
    // for the hidden level screen, then 0.5 s for the play screen to fade in. 1600 ms covers it
    // all.
    click(shell->gameMC()->find("screenHolder.startScreen.mc.btnPlay"));
    waitMs(1600);
    // A failed ASSERT in a helper leaves only the helper; the calling test runs on, so the first
    // reported failure is the one to look at.
    ASSERT_EQ(onShow(), "playScreen");
  }
  // Play is stopped before the invented result goes out, so the level cannot report an outcome of
  // its own during the wait.
  void endLevel(game::ScreenEventData data) {
    shell->playScreen()->stopGame();
    shell->playScreen()->dispatch(ScreenEvent(ScreenEvent::GAME_OVER, data));
    waitMs(600);
    ASSERT_EQ(onShow(), "levelOverScreen");
  }
  void win(std::uint32_t time, std::uint32_t balls) {
    endLevel({.success = true, .timeLeft = time, .ballLeft = balls});
  }
  // Time and balls are left unset: a failure has to be handled without them.
  void lose() { endLevel({.success = false}); }
  void press(const char* button) {
    click(shell->levelOverScreen()->mc()->find(button));
    waitMs(600);
  }
  std::vector<std::string> buttons() const { return shell->levelOverScreen()->buttonsInView(); }
  std::string message() const { return shell->levelOverScreen()->txtMessage()->text(); }

  std::shared_ptr<KnockDownGameClassKav> shell;
};

TEST_F(ShellTest, CommencerLeadsStraightIntoLevelOneThroughTheUnseenLevelScreen) {
  open();
  EXPECT_EQ(onShow(), "startScreen");
  auto start = shell->gameMC()->find("screenHolder.startScreen");
  // At y 1500 the button lies far below the game area, which is 400 high.
  EXPECT_EQ(start->find("mc.btnHowtoPlay")->y, 1500);
  click(start->find("mc.btnPlay"));
  // 490 ms and then 20 more fall on either side of the half-second change of screens.
  waitMs(490);
  EXPECT_EQ(onShow(), "startScreen");
  waitMs(20);
  ASSERT_EQ(onShow(), "levelScreen");
  EXPECT_FALSE(shell->screenOnShow()->visible);
  frames(1);  // it picks level 1 by itself, then fades out unseen
  waitMs(520);
  EXPECT_EQ(onShow(), "playScreen");
  EXPECT_TRUE(shell->playScreen()->playing());
  EXPECT_EQ(shell->levelManager().curLevelIndex, 0u);
  // Play has already begun while the screen is still fading in.
  EXPECT_LT(shell->screenOnShow()->alpha, 1);
  waitMs(500);
  EXPECT_EQ(shell->screenOnShow()->alpha, 1);
}

TEST_F(ShellTest, ANewShellStartsAtLevelOneWithoutScoresWhateverTheStoreHolds) {
  store().set(ScoreBook::LEVEL_OPEN_INDEX, 3);
  store().set(ScoreBook::LEVEL_SCORES, engine::Value::array({{{"score", 10}, {"highScore", 90}}}));
  store().set(ScoreBook::BTC, "x1");
  open();
  EXPECT_EQ(shell->levelManager().levelOpenIndex, 0u);
  EXPECT_TRUE(store().get(ScoreBook::LEVEL_SCORES)->is_null());
  // The stored index stays at 3 although the level manager starts from 0: opening a shell clears
  // the scores but does not write the open level back.
  EXPECT_EQ(*store().get(ScoreBook::LEVEL_OPEN_INDEX), 3);
  EXPECT_EQ(shell->BTC(), "x1");
}

TEST_F(ShellTest, ScoresAndOpenLevelsFollowEachOutcome) {
  open();
  intoLevelOne();
  // A first success counts time alone: 25 s times 10 is 250, and the 2 balls add nothing.
  win(25, 2);
  EXPECT_EQ(message(), "NIVEAU COMPLÉTÉ");
  EXPECT_EQ(buttons(), std::vector<std::string>{"Niveau suivant"});
  EXPECT_EQ(*store().get(ScoreBook::LEVEL_OPEN_INDEX), 1);
  EXPECT_EQ((*store().get(ScoreBook::LEVEL_SCORES))[0],
            (engine::Value{{"score", 250}, {"highScore", 250}}));
  EXPECT_EQ(shell->levelOverScreen()->txtLevel()->text(), "NIVEAU 1");

  // Replaying level 1 (the restart button is not in view after a success: the
  // shell is asked directly, as the button would).
  shell->levelOverScreen()->dispatch(ScreenEvent(ScreenEvent::RESTART_LEVEL_CLICKED));
  waitMs(600);
  ASSERT_EQ(onShow(), "playScreen");
  // Level 1 now has a record, so each ball adds 100: 250 + 200 = 450.
  win(25, 2);
  EXPECT_EQ((*store().get(ScoreBook::LEVEL_SCORES))[0],
            (engine::Value{{"score", 450}, {"highScore", 450}}));
  // The running total takes a fifth of each result: 250 / 5 = 50, then 450 / 5 = 90. A replay adds
  // to it as well.
  EXPECT_EQ(shell->levelOverScreen()->scoreAnimation().scoreSum(), 50 + 90);

  shell->levelOverScreen()->dispatch(ScreenEvent(ScreenEvent::RESTART_LEVEL_CLICKED));
  waitMs(600);
  lose();
  EXPECT_EQ(message(), "NIVEAU ECHOUE !");
  EXPECT_EQ(buttons(), std::vector<std::string>{"RECOMMENCER"});
  EXPECT_EQ((*store().get(ScoreBook::LEVEL_SCORES))[0],
            (engine::Value{{"score", 0}, {"highScore", 450}}));
  press("btnRestartLevel");
  EXPECT_EQ(onShow(), "playScreen");
  EXPECT_EQ(shell->levelManager().curLevelIndex, 0u);
  // The failed replay does not close level 2 again.
  EXPECT_EQ(shell->levelManager().levelOpenIndex, 1u);
}

TEST_F(ShellTest, TheScoreCountsUpInFivesFromTheRunningTotal) {
  open();
  intoLevelOne();
  win(25, 2);  // 250: the total grows by 50
  auto txtScore = shell->levelOverScreen()->mc()->findAs<engine::TextField>("score.txtScore");
  EXPECT_EQ(playsOf("bangSound"), 1);
  // The 50 points need ten steps of five, so twenty frames leave the count finished.
  frames(20);
  EXPECT_EQ(txtScore->text(), "50");
  press("btnNextLevel");
  win(45, 0);  // 450 on a first success: the total grows by 90, counted on from the 50 on show
  // The count has already begun during the wait inside endLevel(), so the test reads where it
  // stands and checks the later steps relative to that.
  const int shown = std::stoi(txtScore->text());
  EXPECT_GT(shown, 50);
  frames(1);
  EXPECT_EQ(std::stoi(txtScore->text()), shown + 5);
  frames(3);
  EXPECT_EQ(std::stoi(txtScore->text()), shown + 20);
  // Going from 50 to 140 takes 18 steps; thirty more frames are enough, and the count must stop
  // exactly on the total.
  frames(30);
  EXPECT_EQ(txtScore->text(), "140");
  EXPECT_EQ(
      shell->levelOverScreen()->mc()->findAs<engine::TextField>("highScore.txtHighScore")->text(),
      "140");
}

TEST_F(ShellTest, AfterTheLastLevelPlayAgainStartsOverAndAFailureThereStillOffersRecommencer) {
  open();
  intoLevelOne();
  // Four wins lead from level 1 to level 5, index 4.
  for (int level = 1; level < 5; ++level) {
    win(10, 1);
    press("btnNextLevel");
  }
  EXPECT_EQ(shell->levelManager().curLevelIndex, 4u);
  lose();
  // Mended: the level-over screen used to leave no button in view here.
  EXPECT_EQ(buttons(), std::vector<std::string>{"RECOMMENCER"});
  press("btnRestartLevel");
  ASSERT_EQ(onShow(), "playScreen");
  win(10, 1);
  EXPECT_EQ(message(), "Fin du jeu!");
  EXPECT_EQ(buttons(), std::vector<std::string>{"Play Again"});
  // Winning the last level leaves the stored index at 4, as there is no level 6 to open.
  EXPECT_EQ(*store().get(ScoreBook::LEVEL_OPEN_INDEX), 4);
  press("btnAgainLevel");
  EXPECT_EQ(onShow(), "playScreen");
  EXPECT_EQ(shell->levelManager().curLevelIndex, 0u);
  // Starting over leaves level 2 open along with level 1; the later levels are locked again.
  EXPECT_EQ(shell->levelManager().levelOpenIndex, 1u);
}

TEST_F(ShellTest, EndLeadsToTheLevelThumbsWhichStartLevelOneAgain) {
  open();
  intoLevelOne();
  click(shell->playScreen()->mc()->find("btnEnd"));
  waitMs(600);
  ASSERT_EQ(onShow(), "levelScreen");
  // Mended: shown hidden as on its first showing, it left the child nothing to press.
  EXPECT_TRUE(shell->screenOnShow()->visible);
  waitMs(600);
  EXPECT_EQ(shell->screenOnShow()->alpha, 1);
  // On its first showing this screen moved on by itself after a frame, so five idle frames are
  // enough to tell the two cases apart.
  frames(5);
  EXPECT_EQ(onShow(), "levelScreen");  // it waits for the child
  auto thumbs = shell->gameMC()->find("screenHolder.levelScreen.mc.thumbHolder");
  ASSERT_EQ(thumbs->numChildren(), 5u);
  EXPECT_TRUE(thumbs->childAt(0)->mouseEnabled);
  // Nothing has been won yet, so only the first thumb can be pressed.
  EXPECT_FALSE(thumbs->childAt(1)->mouseEnabled);
  click(thumbs->childAt(0));
  waitMs(1100);
  EXPECT_EQ(onShow(), "playScreen");
  EXPECT_EQ(shell->levelManager().curLevelIndex, 0u);
}

TEST_F(ShellTest, ReloadStartsTheKnockDownGameAgainNotTheZoo) {
  open();
  intoLevelOne();
  win(25, 2);
  shell->levelOverScreen()->dispatch(ScreenEvent(ScreenEvent::RELOAD));
  // The start screen is there almost at once, without the half-second change used between screens.
  waitMs(20);
  EXPECT_EQ(onShow(), "startScreen");
  EXPECT_EQ(shell->levelManager().levelOpenIndex, 0u);
  EXPECT_FALSE(shell->scoreBook().record(0));
  // Playing on proves that the start button of the rebuilt game is connected too.
  intoLevelOne();
}

TEST_F(ShellTest, NothingOfTheGameRunsAfterItsTeardown) {
  open();
  intoLevelOne();
  // Takes hold of the pouch at the sling's centre and drags it left, so the teardown happens in
  // the middle of a pull.
  stage->pointerDown({96, 219});
  stage->pointerMove({30, 219});
  shell->toDelete();
  EXPECT_EQ(shell->numChildren(), 0u);
  const auto playsBefore = sounds.plays().size();
  // A release that still reached the game would throw the ball and play a sound.
  stage->pointerUp({30, 219});
  // Longer than level 1's 40 s, so a clock left running would end the level and be heard.
  waitMs(60000);
  EXPECT_EQ(sounds.plays().size(), playsBefore);
  shell.reset();
  waitMs(100);
}

class SplashTest : public test::KnockDownTest {};

TEST_F(SplashTest, ComesUpFromBlackThenBreaksAtAClickOrAfterFourSeconds) {
  auto splash = std::make_shared<game::Splash>();
  stage->addChild(splash);
  click(splash);  // still fading from black: not yet
  EXPECT_FALSE(splash->breaking());
  waitMs(600);
  click(splash);
  EXPECT_TRUE(splash->breaking());
  // The picture goes as soon as the breaking starts; what remains is the effect with its tiles.
  EXPECT_EQ(splash->childByName("splashBitm"), nullptr);
  frames(60);
  EXPECT_EQ(splash->numChildren(), 1u);  // the effect, emptied once its tiles have fallen
  EXPECT_EQ(splash->childAt(0)->numChildren(), 0u);

  auto unclicked = std::make_shared<game::Splash>();
  stage->addChild(unclicked);
  // The four seconds count from the end of the fade, so the splash breaks by itself about 4.5 s
  // after it was added.
  waitMs(560);
  EXPECT_FALSE(unclicked->breaking());
  waitMs(4000);
  EXPECT_TRUE(unclicked->breaking());
}

TEST_F(SplashTest, TheAloneGameSitsWhereTheHubPutsItUnderItsMask) {
  auto alone = game::createKnockDownAlone();
  stage->addChild(alone);
  auto host = std::static_pointer_cast<game::KnockDownAlone>(alone)->host();
  EXPECT_EQ(host->x, 120);
  EXPECT_EQ(host->y, 111);
  EXPECT_EQ(host->scaleX, 1.7);
  auto cont = host->childByName("gameCont");
  ASSERT_EQ(cont->numChildren(), 3u);
  // Order matters here: the splash comes after the game and so covers it, and the third child
  // serves as the game's mask.
  EXPECT_EQ(cont->childAt(0), host->game());
  EXPECT_EQ(cont->childAt(1), host->splash());
  EXPECT_EQ(host->game()->mask(), cont->childAt(2));
  // Measured inside the container, so the host's scale does not count; at 1.7 the area becomes
  // 1360 by 680.
  EXPECT_EQ(cont->childAt(2)->bounds(cont.get()), (engine::Rect{0, 0, 800, 400}));
  alone->toDelete();
  EXPECT_EQ(host->numChildren(), 0u);
  // Runs past the splash's own waiting time, so a timer that survived the teardown would fire
  // here.
  waitMs(10000);
}

}  // namespace
