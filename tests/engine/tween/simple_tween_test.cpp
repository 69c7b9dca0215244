/*
 * Runs tweens on a node's properties, or on a plain double with an owner, by moving the engine
 * clock and reading the values back. A duration counts frames by default: the tween steps once a
 * tick and finishes on the tick after its end value shows. With a last argument of true it counts
 * seconds, follows the clock between ticks and finishes at the exact instant. Tweens play from
 * construction, so the first value is already written when watch subscribes. The fixture's
 * counters then add up the notices of the tweens being watched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/context.h"
#include "engine/display/node.h"
#include "engine/tween/simple_tween.h"

using engine::Ease;
using engine::Node;
using engine::SimpleTween;

namespace {

class SimpleTweenTest : public ::testing::Test {
 protected:
  void frames(int n) {
    // Goes frame by frame, so that n is a number of ticks and not a length of time.
    for (int i = 0; i < n; ++i) clock.advanceToNextFrame();
  }
  // Counts the tween's notices from now on.
  void watch(SimpleTween& tween) {
    subs += tween.onChange([this] { ++changes; });
    subs += tween.onFinish([this] {
      ++finishes;
      finishedAt.push_back(clock.nowUs());
    });
  }

  // Declared first so that it is destroyed last, after the subscriptions and the node.
  engine::Context ctx;
  engine::Clock& clock = ctx.clock();
  std::shared_ptr<Node> node = std::make_shared<Node>();
  // Keeps the listeners subscribed once watch has returned.
  engine::SubscriptionBag subs;
  int changes = 0, finishes = 0;
  std::vector<std::int64_t> finishedAt;
};

TEST_F(SimpleTweenTest, FrameCountedTweenStepsEachTickAndFinishesOnTheNext) {
  SimpleTween tween(node, "x", Ease::Linear, 20, 100, 4);
  watch(tween);
  EXPECT_EQ(node->x, 20);  // at once
  // The step is (100 - 20) / 4 = 20 a tick. The end value shows on the fourth tick with the tween
  // still playing; the fifth brings the finish and no further change.
  for (double expected : {40.0, 60.0, 80.0, 100.0}) {
    clock.advanceToNextFrame();
    EXPECT_EQ(node->x, expected);
  }
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(finishes, 0);
  EXPECT_TRUE(tween.isPlaying());
  clock.advanceToNextFrame();
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(finishedAt.back(), engine::Clock::frameTimeUs(5));
  EXPECT_FALSE(tween.isPlaying());
  frames(10);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(finishes, 1);
}

TEST_F(SimpleTweenTest, FrameCountedTweenIgnoresTimeBetweenTicks) {
  SimpleTween tween(node, "x", Ease::Linear, 0, 90, 3);
  clock.advance(20);  // before the first tick
  // No tick has come by 20 ms, so a tween counted in frames has not moved.
  EXPECT_EQ(node->x, 0);
  clock.advance(1000);  // thirty ticks in one go
  EXPECT_EQ(node->x, 90);
  EXPECT_FALSE(tween.isPlaying());
}

TEST_F(SimpleTweenTest, SecondCountedTweenFollowsTheClockAndFinishesOnTime) {
  for (double stepMs : {1500.0, 250.0, 10.0, 1000.0 / 30}) {
    // A new world for each step size starts its clock at zero, and the tween built after it
    // follows that clock, not the fixture's.
    engine::Context world;
    auto n = std::make_shared<Node>();
    SimpleTween tween(n, "alpha", Ease::InQuad, 1, 0, 1.2, true);
    std::int64_t finishedAtUs = -1;
    auto done = tween.onFinish([&] { finishedAtUs = world.clock().nowUs(); });
    // The min clips the last step to land on 600 ms, and the small margin keeps rounding from
    // adding a near-empty step.
    while (world.clock().nowMs() < 600 - 1e-9) {
      world.clock().advance(std::min(stepMs, 600 - world.clock().nowMs()));
    }
    // 600 ms is half of 1.2 s, where InQuad gives 0.25 of the way from 1 down to 0.
    EXPECT_DOUBLE_EQ(n->alpha, 1 - 0.25) << stepMs;
    EXPECT_DOUBLE_EQ(tween.time(), 0.6) << stepMs;
    while (world.clock().nowMs() < 1500 - 1e-9) {
      world.clock().advance(std::min(stepMs, 1500 - world.clock().nowMs()));
    }
    // The finish is stamped 1.2 s even when a single advance runs from 600 to 1500 ms.
    EXPECT_EQ(finishedAtUs, 1'200'000) << stepMs;
    EXPECT_EQ(n->alpha, 0) << stepMs;
  }
}

TEST_F(SimpleTweenTest, DefaultEasingIsRegularEaseOut) {
  SimpleTween tween(node, "y", {}, 0, 100, 2);
  clock.advanceToNextFrame();
  // Half way, the quadratic ease-out is already at 0.75.
  EXPECT_DOUBLE_EQ(node->y, 75);
  EXPECT_DOUBLE_EQ(tween.position(), 75);
}

TEST_F(SimpleTweenTest, StopResumeAndStart) {
  SimpleTween tween(node, "x", Ease::Linear, 0, 100, 4);
  watch(tween);
  frames(2);
  tween.stop();
  EXPECT_FALSE(tween.isPlaying());
  frames(5);
  EXPECT_EQ(node->x, 50);
  tween.resume();
  clock.advanceToNextFrame();
  EXPECT_EQ(node->x, 75);
  // Unlike resume, start rewinds: the begin value is written at once and the time returns to 0.
  tween.start();
  EXPECT_EQ(node->x, 0);
  EXPECT_EQ(tween.time(), 0);
  frames(5);
  EXPECT_EQ(node->x, 100);
  EXPECT_EQ(finishes, 1);
  // Three steps before the restart, one notice for the jump back to 0, four steps after it.
  EXPECT_EQ(changes, 3 + 1 + 4);
}

TEST_F(SimpleTweenTest, SecondCountedTweenResumesFromWhereItStopped) {
  SimpleTween tween(node, "x", Ease::Linear, 0, 100, 1, true);
  watch(tween);
  clock.advance(400);
  tween.stop();
  clock.advance(5000);
  EXPECT_EQ(node->x, 40);
  tween.resume();
  clock.advance(300);
  EXPECT_DOUBLE_EQ(node->x, 70);
  clock.advance(1000);
  ASSERT_EQ(finishedAt.size(), 1u);
  // 400 ms played, 5000 stopped and the remaining 600 make 6000 ms; the pause does not use up the
  // duration.
  EXPECT_EQ(finishedAt[0], 6'000'000);
}

TEST_F(SimpleTweenTest, ContinueToGoesOnFromTheCurrentValue) {
  SimpleTween tween(node, "x", Ease::Linear, 0, 100, 4);
  frames(2);
  // The current value becomes the new begin, so the 100 down to -50 is covered in two steps of 50.
  tween.continueTo(-50, 2);
  EXPECT_EQ(tween.begin(), 50);
  EXPECT_EQ(node->x, 50);
  clock.advanceToNextFrame();
  EXPECT_EQ(node->x, 0);
  clock.advanceToNextFrame();
  EXPECT_EQ(node->x, -50);
}

TEST_F(SimpleTweenTest, YoyoGoesBackOverTheTimeRunSoFar) {
  SimpleTween tween(node, "x", Ease::Linear, 0, 100, 0.8, true);
  watch(tween);
  clock.advance(200);
  tween.yoyo();  // from 25 back to 0 over 0.2 s
  clock.advance(100);
  EXPECT_DOUBLE_EQ(node->x, 12.5);
  clock.advance(500);
  EXPECT_EQ(node->x, 0);
  ASSERT_EQ(finishedAt.size(), 1u);
  // Turned at 200 ms with 200 ms already run, so it is back at 400 ms, not after the full 0.8 s.
  EXPECT_EQ(finishedAt[0], 400'000);
}

TEST_F(SimpleTweenTest, YoyoOnEachFinishSwingsBackAndForth) {
  SimpleTween tween(node, "rotation", Ease::Linear, -10, 10, 2);
  watch(tween);
  // Turning from inside the finish notice sets the tween playing again, with finishes on ticks 3,
  // 6 and 9.
  auto swing = tween.onFinish([&] { tween.yoyo(); });
  std::vector<double> seen;
  for (int i = 0; i < 9; ++i) {
    clock.advanceToNextFrame();
    seen.push_back(node->rotation);
  }
  // Each end is held for one tick: the finish, and so the turn, comes the tick after.
  EXPECT_EQ(seen, (std::vector<double>{0, 10, 10, 0, -10, -10, 0, 10, 10}));
  EXPECT_EQ(finishes, 3);
  EXPECT_TRUE(tween.isPlaying());
}

TEST_F(SimpleTweenTest, FastForwardJumpsToTheEndAndFinishesAtTheNextStep) {
  SimpleTween frameTween(node, "x", Ease::Linear, 0, 100, 30);
  SimpleTween secondTween(node, "y", Ease::Linear, 0, 100, 30, true);
  watch(frameTween);
  watch(secondTween);
  clock.advance(100);
  // The end value is written at once in both kinds of tween, but the finish waits for the next
  // step, so no finish notice comes from inside this call.
  frameTween.fforward();
  secondTween.fforward();
  EXPECT_EQ(node->x, 100);
  EXPECT_EQ(node->y, 100);
  EXPECT_EQ(finishes, 0);
  clock.advanceToNextFrame();
  EXPECT_EQ(finishes, 2);
  EXPECT_FALSE(frameTween.isPlaying());
  EXPECT_FALSE(secondTween.isPlaying());
}

TEST_F(SimpleTweenTest, StopsQuietlyWhenTheOwnerGoes) {
  struct Balloon {
    double height = 0;
  };
  auto balloon = std::make_shared<Balloon>();
  // The tween gets a bare pointer into the balloon along with its owner. It must not keep the
  // owner alive, and must stop writing once the owner is gone, since the pointer then dangles.
  SimpleTween tween(balloon, engine::TweenValue(&balloon->height), Ease::OutCubic, 0, 300, 1, true);
  watch(tween);
  clock.advance(500);
  // OutCubic at half way is 1 - 0.125 = 0.875, which makes 262.5.
  EXPECT_DOUBLE_EQ(balloon->height, 300 * engine::ease(Ease::OutCubic, 0.5));
  const int changesBefore = changes;
  balloon.reset();
  clock.advance(2000);
  EXPECT_EQ(changes, changesBefore);
  EXPECT_EQ(finishes, 0);
  EXPECT_FALSE(tween.isPlaying());
}

TEST_F(SimpleTweenTest, DestroyingTheTweenStopsIt) {
  auto tween = std::make_unique<SimpleTween>(node, "x", Ease::Linear, 0, 100, 10);
  frames(2);
  tween.reset();
  frames(20);
  EXPECT_EQ(node->x, 20);

  // Even from its own finish notice.
  tween = std::make_unique<SimpleTween>(node, "y", Ease::Linear, 0, 10, 0.1, true);
  // The tween is freed in the middle of its own notice at 100 ms. The other 900 ms of the advance
  // must find nothing left to run, and y keeps its end value.
  auto drop = tween->onFinish([&] { tween.reset(); });
  clock.advance(1000);
  EXPECT_EQ(tween, nullptr);
  EXPECT_EQ(node->y, 10);
}

TEST_F(SimpleTweenTest, DurationOfNothingNeverEnds) {
  // With a duration of zero the value stays at begin and no finish is told, so code waiting for
  // one would wait for good.
  SimpleTween tween(node, "x", Ease::Linear, 5, 100, 0);
  watch(tween);
  frames(60);
  EXPECT_EQ(node->x, 5);
  EXPECT_EQ(finishes, 0);
  EXPECT_TRUE(tween.isPlaying());
}

TEST_F(SimpleTweenTest, UnknownPropertyIsRefused) {
  // A bad property name or a null node is refused at construction, before any value is written.
  EXPECT_THROW(SimpleTween(node, "colour", {}, 0, 1, 1), std::invalid_argument);
  EXPECT_THROW(SimpleTween(nullptr, "x", {}, 0, 1, 1), std::invalid_argument);
}

}  // namespace
