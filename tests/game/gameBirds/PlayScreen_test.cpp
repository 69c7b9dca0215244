/*
 * Plays single levels on a PlayScreen without the shell around it. The fixture puts the screen on
 * a stage and logs its GAME_OVER and END_CLICKED events; start() loads a level, pull() drags the
 * pouch with the pointer, and frames or waits drive the clock and the Box2D world. Tests then read
 * the bodies, nodes and log. Physics runs at 30 pixels to the metre with y growing downwards, so
 * tests that move bodies directly divide pixels by 30.
 */
#include "game/veiw/games/gameBirds/screen/PlayScreen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/stage.h"
#include "game/veiw/games/gameBirds/manager/LevelManager.h"
#include "knock_down_test_support.h"

namespace {

using game::PlayScreen;
using game::ScreenEvent;
// Defined here because M_PI is not part of standard C++.
constexpr double kPi = 3.14159265358979323846;

class PlayScreenTest : public test::KnockDownTest {
 protected:
  PlayScreenTest() {
    stage->addChild(screen);
    for (const char* type : {ScreenEvent::GAME_OVER, ScreenEvent::END_CLICKED})
      subs += screen->on<ScreenEvent>(type, [this](ScreenEvent& e) {
        log.types.push_back(e.type());
        log.data.push_back(e.data());
      });
  }
  // Play stops before the members go. The log is destroyed before the subscriptions and the
  // screen, so an event sent after that would write into a dead log.
  ~PlayScreenTest() override { screen->stopGame(); }

  // The index counts from 0, but the number shown to the player counts from 1.
  void start(std::uint32_t index = 0) { screen->startGame(levels.levels().at(index), index + 1); }
  // Angles run clockwise from the right because y grows downwards: 90 is below the sling, 180 to
  // its left and -90 above it. With the centre at (96, 219), atAngle(180, 80) is (16, 219).
  engine::Point atAngle(double degrees, double distance) const {
    return {PlayScreen::PELLET_BOW_CENTER.x + distance * std::cos(degrees * kPi / 180),
            PlayScreen::PELLET_BOW_CENTER.y + distance * std::sin(degrees * kPi / 180)};
  }
  // A drag from the sling's centre to `to`, released there.
  void pull(engine::Point to, bool release = true) {
    stage->pointerDown(PlayScreen::PELLET_BOW_CENTER);
    stage->pointerMove(to);
    if (release) stage->pointerUp(to);
  }
  double pullDistance() const {
    return std::hypot(seat()->x - PlayScreen::PELLET_BOW_CENTER.x,
                      seat()->y - PlayScreen::PELLET_BOW_CENTER.y);
  }
  std::shared_ptr<engine::Clip> seat() const { return screen->mc()->findAs<engine::Clip>("seat"); }
  std::shared_ptr<engine::Node> part(const char* name) const { return screen->mc()->find(name); }
  void moveBoxesOut() {
    // This only moves the bodies; they are taken out of play at the next frame, so a test must run
    // one before it counts.
    for (b2Body* b : screen->boxBodies()) b->SetTransform({10, 20}, 0);  // (300, 600): below 500
  }

  game::LevelManager levels;
  std::shared_ptr<PlayScreen> screen = std::make_shared<PlayScreen>();
  engine::SubscriptionBag subs;
  test::ScreenEventLog log;
};

TEST_F(PlayScreenTest, LevelOneStartsWithTwoBallsWaitingOneInThePouchAndTheFullClock) {
  start();
  // The level has three balls: two wait and one is already in the pouch, yet ballsLeft() counts
  // all three.
  ASSERT_EQ(screen->ballsWaiting(), 2u);
  EXPECT_DOUBLE_EQ(part("ballHolder")->childAt(0)->x, 0);
  EXPECT_DOUBLE_EQ(part("ballHolder")->childAt(1)->x, -16);
  EXPECT_EQ(screen->ballsLeft(), 3u);
  EXPECT_EQ(screen->boxesLeft(), 3u);
  EXPECT_EQ(seat()->currentFrame(), 2);
  // The ball sits 7 to the right of the sling's centre at x 96.
  EXPECT_EQ(part("ball")->x, 103);
  EXPECT_EQ(screen->mc()->findAs<engine::TextField>("txtTime")->text(), "NIVEAU ECHOUE ! : 40");
  EXPECT_EQ(screen->mc()->findAs<engine::TextField>("txtLevel")->text(), "Niveau 1");
  EXPECT_EQ(part("back")->alpha, 0);
  EXPECT_TRUE(part("btnRestart")->mouseEnabled);
}

struct Press {
  double distance;
  bool aims;
};
class PlayScreenPress : public PlayScreenTest, public ::testing::WithParamInterface<Press> {};

// The press must be nearer than 100; at exactly 100 it is ignored, which the pair 99.99 and 100
// pins down.
TEST_P(PlayScreenPress, OnlyAPressNearTheSlingTakesThePouch) {
  start();
  stage->pointerDown(atAngle(-120, GetParam().distance));
  EXPECT_EQ(screen->aiming(), GetParam().aims);
}
INSTANTIATE_TEST_SUITE_P(Distances, PlayScreenPress,
                         ::testing::Values(Press{0, true}, Press{99, true}, Press{99.99, true},
                                           Press{100, false}, Press{140, false}));

struct Pull {
  double angle;
  double expected;
};
class PlayScreenPull : public PlayScreenTest, public ::testing::WithParamInterface<Pull> {};

// The drag goes to 90, beyond both limits, so what is measured is the limit itself. Nearly
// straight down, from 70 to 94 degrees, the pouch stops at 30; at the other angles tried it stops
// at 60. The values 68 and 95 stand just outside that narrow range.
TEST_P(PlayScreenPull, ThePullStopsAtItsLimitForTheDirection) {
  start();
  pull(atAngle(GetParam().angle, 90), false);
  EXPECT_NEAR(pullDistance(), GetParam().expected, 1e-9);
  // The pouch points away from the pull, and the angle is not wrapped: a pull at 180 gives 360,
  // not 0.
  EXPECT_NEAR(seat()->rotation, GetParam().angle + 180, 1e-9);
  // The ball sits in the pouch, 7 nearer the centre.
  EXPECT_NEAR(std::hypot(part("ball")->x - 96, part("ball")->y - 219), GetParam().expected - 7,
              1e-9);
}
INSTANTIATE_TEST_SUITE_P(Angles, PlayScreenPull,
                         ::testing::Values(Pull{90, 30}, Pull{70, 30}, Pull{94, 30}, Pull{68, 60},
                                           Pull{95, 60}, Pull{100, 60}, Pull{-30, 60},
                                           Pull{180, 60}));

TEST_F(PlayScreenTest, AFullPullThrowsWithForce420AndTheLoudestWhoosh) {
  start();
  // The drag of 80 is cut to the limit of 60, and that gives the force of 420.
  pull(atAngle(180, 80), false);
  // The force exists only while aiming, so the test must stop here if there is none before reading
  // it.
  ASSERT_TRUE(screen->forceVec());
  EXPECT_NEAR(std::hypot(screen->forceVec()->x, screen->forceVec()->y), 420, 1e-9);
  EXPECT_NEAR(PlayScreen::throwVolume(*screen->forceVec()), 1.4, 1e-9);
  stage->pointerUp(atAngle(180, 80));
  EXPECT_EQ(playsOf("BallThrowSound"), 1);
  EXPECT_TRUE(screen->inFlight());
  EXPECT_FALSE(screen->canShoot());
  // Once released, the pouch shows its empty frame and is back at rest in the centre.
  EXPECT_EQ(seat()->currentFrame(), 1);
  EXPECT_EQ(seat()->x, 96);
  EXPECT_EQ(seat()->rotation, 0);
}

TEST_F(PlayScreenTest, TheForceActsDuringOneStepThenOnlyGravity) {
  start();
  pull(atAngle(180, 80));
  b2Body* ball = screen->ballBody();
  // Mass is density times area: 5 * pi * (7 / 30)^2, about 0.855 kg for a ball of radius 7 pixels.
  EXPECT_NEAR(ball->GetMass(), 5 * kPi * (7.0 / 30) * (7.0 / 30), 1e-5);
  // Calling update() directly makes exactly one physics step pass.
  screen->update();
  const b2Vec2 v1 = ball->GetLinearVelocity();
  EXPECT_NEAR(v1.x, 420 / ball->GetMass() / 30, 0.01);  // about 16.4 m/s
  // A pull straight to the left has no vertical part, so only gravity shows here: 8 m/s² over 1/30
  // s is about 0.27 m/s.
  EXPECT_NEAR(v1.y, 8.0 / 30, 1e-4);
  screen->update();
  const b2Vec2 v2 = ball->GetLinearVelocity();
  // An unchanged sideways speed shows that the force was not applied again and that nothing slows
  // the ball in the air.
  EXPECT_NEAR(v2.x, v1.x, 1e-5);
  EXPECT_NEAR(v2.y - v1.y, 8.0 / 30, 1e-4);
}

TEST_F(PlayScreenTest, TheTrailGrowsUntilTheBallFirstTouchesSomething) {
  start();
  pull(atAngle(180, 80));
  std::size_t dots = 0;
  int framesAfterTouch = 0;
  for (int i = 0; i < 90 && framesAfterTouch < 10; ++i) {
    frames(1);
    const std::size_t now = part("ballTrailHolder")->numChildren();
    // A frame that adds no dot marks the time after the touch; frames before the first dot do not
    // count. The loop ends after ten such frames, or after 90 in all if the ball meets nothing.
    if (now == dots && now > 0) ++framesAfterTouch;
    EXPECT_GE(now, dots);
    dots = now;
  }
  EXPECT_GT(dots, 5u);
  EXPECT_EQ(framesAfterTouch, 10);
  EXPECT_GE(playsOf("BallHitPlatformSound") + playsOf("BallHitBoxSound"), 1);
}

TEST_F(PlayScreenTest, ASleepingBallEndsTheFlightAndTheNextOneComesToThePouch) {
  start();
  pull(atAngle(180, 80));
  frames(3);
  // Putting the body to sleep stands in for the ball coming to rest, so the test need not wait for
  // it to roll out.
  screen->ballBody()->SetAwake(false);
  frames(1);
  EXPECT_FALSE(screen->inFlight());
  EXPECT_EQ(screen->ballsWaiting(), 1u);
  // The flight is over, but no shot is possible until the next ball has reached the pouch. One
  // ball has left the queue and the other still stands at -16 before moving up to 0.
  EXPECT_FALSE(screen->canShoot());
  EXPECT_DOUBLE_EQ(part("ballHolder")->childAt(0)->x, -16);
  waitMs(450);
  EXPECT_TRUE(screen->canShoot());
  EXPECT_DOUBLE_EQ(part("ballHolder")->childAt(0)->x, 0);
  EXPECT_EQ(seat()->currentFrame(), 2);
  EXPECT_NEAR(part("ball")->x, 103, 1e-9);
  EXPECT_NEAR(part("ball")->y, 219, 1e-9);
  EXPECT_TRUE(log.types.empty());
}

TEST_F(PlayScreenTest, TheLastFlightEndingWithBoxesLeftLosesTheLevel) {
  start();
  for (int ball = 0; ball < 3; ++ball) {
    // Gives the next ball time to reach the pouch; without the wait the second pull would find
    // nothing to throw.
    waitMs(500);
    ASSERT_TRUE(screen->canShoot()) << ball;
    pull(atAngle(-90, 10));  // a feeble throw
    frames(2);
    ASSERT_TRUE(screen->inFlight());
    screen->ballBody()->SetAwake(false);
    frames(1);
  }
  // Exactly one event: the first two balls coming to rest did not end the level.
  ASSERT_EQ(log.types, std::vector<std::string>{ScreenEvent::GAME_OVER});
  EXPECT_FALSE(*log.data[0].success);
  EXPECT_EQ(playsOf("LevelLostSound"), 1);
  EXPECT_FALSE(screen->playing());
  EXPECT_FALSE(part("btnRestart")->mouseEnabled);
}

TEST_F(PlayScreenTest, TheLastBoxLeavingInFlightCountsTheFlyingBall) {
  start();
  // Three of the 40 seconds pass, which gives the 37 in the result; the two frames after the throw
  // are too short to cost another.
  waitMs(3000);
  pull(atAngle(180, 80));
  frames(2);
  moveBoxesOut();
  frames(1);
  ASSERT_EQ(log.types, std::vector<std::string>{ScreenEvent::GAME_OVER});
  EXPECT_TRUE(*log.data[0].success);
  EXPECT_EQ(*log.data[0].ballLeft, 3u);  // two waiting and the one in flight
  EXPECT_EQ(*log.data[0].timeLeft, 37u);
  EXPECT_EQ(playsOf("LevelCompletedSound"), 1);
  EXPECT_EQ(screen->boxesLeft(), 0u);
  // The holder began with four nodes, one platform and three boxes.
  EXPECT_EQ(part("platformAndBoxHolder")->numChildren(), 1u);  // the platform alone
}

TEST_F(PlayScreenTest, ABoxBeyondTheEdgesLeavesPlayAndItsNodeGoes) {
  start();
  b2Body* box = screen->boxBodies().front();
  // One pixel past the right edge of play at 900; the second box goes one pixel past the left edge
  // at -100. The height, 150, is within bounds, so only x decides.
  box->SetTransform({901.0f / 30, 5}, 0);
  frames(1);
  EXPECT_EQ(screen->boxesLeft(), 2u);
  EXPECT_EQ(part("platformAndBoxHolder")->numChildren(), 3u);
  // The first box has left the list, so front() is now a different one.
  screen->boxBodies().front()->SetTransform({-101.0f / 30, 5}, 0);
  frames(1);
  EXPECT_EQ(screen->boxesLeft(), 1u);
}

TEST_F(PlayScreenTest, TheClockBlinksInItsLastFiveSecondsAndRunningOutLosesOnce) {
  start();
  auto txtTime = screen->mc()->findAs<engine::TextField>("txtTime");
  // Only whole elapsed seconds count: at 34.999 s there are 34, leaving 6, and the next
  // millisecond makes it 5 and starts the blinking.
  waitMs(34999);
  EXPECT_EQ(txtTime->text(), "NIVEAU ECHOUE !: 6");
  waitMs(1);
  EXPECT_EQ(txtTime->text(), "NIVEAU ECHOUE !: 5");
  EXPECT_EQ(txtTime->format().color, 0xFFFFFFu);
  waitMs(200);
  EXPECT_EQ(txtTime->format().color, 0xD6AE38u);
  waitMs(200);
  EXPECT_EQ(txtTime->format().color, 0xFFFFFFu);
  // Brings the total to 40 s exactly: 35 + 0.2 + 0.2 + 4.6.
  waitMs(4600);
  EXPECT_EQ(txtTime->text(), "NIVEAU ECHOUE !: 0");
  ASSERT_EQ(log.types, std::vector<std::string>{ScreenEvent::GAME_OVER});
  EXPECT_FALSE(*log.data[0].success);
  waitMs(3000);
  EXPECT_EQ(log.types.size(), 1u);
  // The level may have ended on either colour, so a reset must bring back white.
  screen->reset();
  EXPECT_EQ(txtTime->format().color, 0xFFFFFFu);
}

TEST_F(PlayScreenTest, RestartInFlightStartsTheLevelAfreshWithEveryBallAndTheFullTime) {
  start();
  // Uses up some of the clock, so the full 40 seconds afterwards prove that it was set back.
  waitMs(5000);
  pull(atAngle(180, 80));
  frames(3);
  stage->pointerMove({690, 24});
  stage->pointerDown({690, 24});
  stage->pointerUp({690, 24});
  EXPECT_FALSE(screen->inFlight());
  EXPECT_TRUE(screen->canShoot());
  EXPECT_EQ(screen->ballsWaiting(), 2u);
  EXPECT_EQ(screen->boxesLeft(), 3u);
  EXPECT_EQ(screen->secondsLeft(), 40u);
  EXPECT_EQ(part("ballTrailHolder")->numChildren(), 0u);
  // One platform and three boxes: the old nodes were removed before the new ones were added.
  EXPECT_EQ(part("platformAndBoxHolder")->numChildren(), 4u);
  EXPECT_TRUE(screen->playing());
  EXPECT_TRUE(log.types.empty());
}

TEST_F(PlayScreenTest, EndStopsPlayAndAsksForTheLevelScreen) {
  start();
  stage->pointerMove({760, 24});
  stage->pointerDown({760, 24});
  stage->pointerUp({760, 24});
  EXPECT_EQ(log.types, std::vector<std::string>{ScreenEvent::END_CLICKED});
  EXPECT_FALSE(screen->playing());
  // Well past the 40 s of the level, so a clock still running would have added a GAME_OVER.
  waitMs(60000);
  EXPECT_EQ(log.types.size(), 1u);
}

TEST_F(PlayScreenTest, TheSameThrowGivesTheSameFallEveryTime) {
  auto run = [this] {
    // The old screen must leave the stage before it is replaced, or it would stay there beside the
    // new one. The first run replaces the fixture's own screen too, so both runs start from the
    // same state.
    screen->stopGame();
    stage->removeChild(screen.get());
    screen = std::make_shared<PlayScreen>();
    stage->addChild(screen);
    start(4);
    pull(atAngle(165, 80));
    frames(120);
    std::vector<float> where;
    // Records position and angle of the boxes still in play; if a different number had left, the
    // lists would differ in length as well.
    for (b2Body* b : screen->boxBodies()) {
      where.push_back(b->GetPosition().x);
      where.push_back(b->GetPosition().y);
      where.push_back(b->GetAngle());
    }
    return where;
  };
  const auto first = run();
  // Compared without a tolerance: equal steps from an equal start must give equal floats.
  EXPECT_EQ(run(), first);
}

}  // namespace
