/*
 * Runs property tweens on a hand-advanced clock and checks the values they write, the moments
 * their callbacks fire, and what happens when they overlap or are removed. Tests add tweens to a
 * target, move game time forward, then read the target and the callback counters. An added tween
 * leaves its target alone until the clock next moves, so every check depends on the advance before
 * it. Units differ: tween options are in seconds, advance takes milliseconds, and nowUs answers in
 * microseconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/context.h"
#include "engine/display/node.h"
#include "engine/tween/tweens.h"

using engine::Ease;
using engine::Node;
using engine::TweenValue;

namespace {

class TweensTest : public ::testing::Test {
 protected:
  // Advances to `ms` of game time in steps of at most `stepMs`.
  void advanceTo(double ms, double stepMs) {
    while (clock.nowMs() < ms - 1e-9) clock.advance(std::min(stepMs, ms - clock.nowMs()));
  }

  // Must stay above clock and tweens: members are initialised in declaration order, and both
  // references are obtained from this object.
  engine::Context ctx;
  engine::Clock& clock = ctx.clock();
  engine::Tweens& tweens = ctx.tweens();
  // The target most tests share. A tween does not keep it alive, which
  // TweenDiesQuietlyWithItsTarget relies on when it resets this pointer.
  std::shared_ptr<Node> node = std::make_shared<Node>();
};

// One sample of a one-second tween, so atMs / 1000 is the share of time gone and fraction is what
// the curve makes of it.
struct Instant {
  engine::Easing easing;
  double atMs;
  double fraction;  // of the way covered then
};

TEST_F(TweensTest, ValuesFollowTheCurveAtEachInstant) {
  // By hand: quadratic ease-out at half time gives 1 - 0.5 * 0.5 = 0.75, and cubic ease-in gives
  // 0.5 cubed = 0.125. The bounce and elastic rows take their value from engine::ease instead.
  const Instant table[] = {
      {Ease::Linear, 250, 0.25},
      {Ease::Linear, 999, 0.999},
      {{}, 500, 0.75},  // quadratic ease-out by default
      {Ease::InCubic, 500, 0.125},
      {"easeOutBounce", 500, engine::ease(Ease::OutBounce, 0.5)},
      {Ease::InOutElastic, 300, engine::ease(Ease::InOutElastic, 0.3)},
  };
  for (const auto& row : table) {
    // A fresh context per row starts time at zero again, so atMs is both the step and the tween's
    // age.
    engine::Context world;
    auto n = std::make_shared<Node>();
    n->x = 10;
    n->alpha = 1;
    world.tweens().add(n, {{"x", 110}, {"alpha", 0}}, {.time = 1, .transition = row.easing});
    world.clock().advance(row.atMs);
    // One value rises while the other falls, so both directions are covered. The first row expects
    // x = 10 + 100 * 0.25 = 35 and alpha = 0.75.
    EXPECT_NEAR(n->x, 10 + 100 * row.fraction, 1e-9) << row.atMs;
    EXPECT_NEAR(n->alpha, 1 - row.fraction, 1e-9) << row.atMs;
  }
}

TEST_F(TweensTest, EveryNodePropertyCanBeNamed) {
  const char* names[] = {"x",        "y",         "z",         "scaleX", "scaleY",
                         "rotation", "rotationX", "rotationY", "alpha"};
  for (const char* name : names) {
    tweens.add(node, {{name, 7}}, {.time = 0.1});
  }
  // Twice the tweens' length, so exact equality holds below: the final value is the given one,
  // with no rounding left from the curve.
  clock.advance(200);
  for (double v : {node->x, node->y, node->z, node->scaleX, node->scaleY, node->rotation,
                   node->rotationX, node->rotationY, node->alpha}) {
    EXPECT_EQ(v, 7);
  }
  EXPECT_THROW(tweens.add(node, {{"width", 1}}), std::invalid_argument);
  EXPECT_THROW(tweens.add(node, {{"x", 1}}, {.transition = "easeSideways"}), std::invalid_argument);
  // The nine tweens above have ended, so this shows that neither rejected call left a tween
  // behind.
  EXPECT_FALSE(tweens.isTweening(node));
}

TEST_F(TweensTest, DelayedTweenReadsItsStartValueWhenItStarts) {
  std::int64_t startedAt = -1;
  tweens.add(node, {{"x", 100}},
             {.time = 0.5, .delay = 0.5, .transition = Ease::Linear, .onStart = [&] {
                startedAt = clock.nowUs();
              }});
  EXPECT_TRUE(tweens.isTweening(node));
  clock.advance(250);
  EXPECT_EQ(node->x, 0);
  EXPECT_EQ(startedAt, -1);
  node->x = 50;  // moved by something else while the tween waits
  clock.advance(500);
  // The advance runs from 250 to 750 ms, yet onStart sees the clock at exactly 500 ms, the moment
  // the delay ran out.
  EXPECT_EQ(startedAt, 500'000);
  // Half of the tween is over at 750 ms. It goes from 50 to 100, giving 75; a start value read at
  // the time of adding would have given 50.
  EXPECT_DOUBLE_EQ(node->x, 75);
}

// Each row is one way of advancing the clock over the same 1.3 s.
TEST_F(TweensTest, StartEndAndValuesDoNotDependOnHowTheClockIsAdvanced) {
  // The sizes range from one that jumps straight to each target time to 1 ms, and include some,
  // like 7, that never land on the start at 250 ms.
  for (double stepMs : {1300.0, 400.0, 1000.0 / 30, 10.0, 7.0, 1.0}) {
    engine::Context world;
    auto n = std::make_shared<Node>();
    std::int64_t startedAt = -1, completedAt = -1;
    double xAtComplete = 0;
    int completions = 0;
    world.tweens().add(n, {{"x", 100}},
                       {.time = 1,
                        .delay = 0.25,
                        .transition = Ease::InOutCubic,
                        .onStart = [&] { startedAt = world.clock().nowUs(); },
                        .onComplete =
                            [&] {
                              ++completions;
                              completedAt = world.clock().nowUs();
                              xAtComplete = n->x;
                            }});
    // The tolerance stops rounding in the summed steps from causing one more minute step at the
    // end.
    while (world.clock().nowMs() < 700 - 1e-9) {
      world.clock().advance(std::min(stepMs, 700 - world.clock().nowMs()));
    }
    // At 700 ms the tween, started at 250 ms, is 450 ms old.
    EXPECT_DOUBLE_EQ(n->x, 100 * engine::ease(Ease::InOutCubic, 0.45)) << stepMs;
    while (world.clock().nowMs() < 1300 - 1e-9) {
      world.clock().advance(std::min(stepMs, 1300 - world.clock().nowMs()));
    }
    EXPECT_EQ(startedAt, 250'000) << stepMs;
    // The end is due at 250 + 1000 ms. With 400 ms steps the samples fall at 1100 and 1300 ms, and
    // the callback must still read 1250.
    EXPECT_EQ(completedAt, 1'250'000) << stepMs;
    EXPECT_EQ(completions, 1) << stepMs;
    EXPECT_EQ(xAtComplete, 100) << stepMs;
    EXPECT_FALSE(world.tweens().isTweening(n));
  }
}

TEST_F(TweensTest, TweenOfNoTimeEndsOnTheNextSample) {
  int completions = 0;
  // With time left out the tween has no length. It still writes nothing on add; the first sample
  // after it sets the value and completes it.
  tweens.add(node, {{"x", 40}}, {.onComplete = [&] { ++completions; }});
  EXPECT_EQ(node->x, 0);
  clock.advance(1);
  EXPECT_EQ(node->x, 40);
  EXPECT_EQ(completions, 1);

  // Asked for during a frame tick: that tick's sample already shows it.
  auto onFrame = clock.onFrame([&] { tweens.add(node, {{"y", 5}}, {.time = 0}); });
  clock.advanceToNextFrame();
  EXPECT_EQ(node->y, 5);
}

TEST_F(TweensTest, TweenOfNoTimeOverridesOneGivenAtTheSameMoment) {
  tweens.add(node, {{"x", 100}}, {.time = 1});
  tweens.add(node, {{"x", 5}}, {.time = 0});
  clock.advance(500);
  EXPECT_EQ(node->x, 5);
  // The longer tween lost x, its only value, to the later call. Had it survived, it would still be
  // running at 500 ms.
  EXPECT_FALSE(tweens.isTweening(node));
}

TEST_F(TweensTest, NewerTweenTakesOverOnlyTheValuesItShares) {
  int olderCompleted = 0;
  tweens.add(node, {{"x", 100}, {"y", 100}},
             {.time = 1, .transition = Ease::Linear, .onComplete = [&] { ++olderCompleted; }});
  clock.advance(500);
  tweens.add(node, {{"x", -100}}, {.time = 1, .transition = Ease::Linear});
  clock.advance(250);
  // The newer tween starts from x = 50, where the older one stood at 500 ms, and covers -150 in
  // one second. A quarter of that is -37.5, so x is 12.5.
  EXPECT_DOUBLE_EQ(node->x, 50 - 150 * 0.25);  // from where the older one had it
  EXPECT_DOUBLE_EQ(node->y, 75);
  clock.advance(250);
  EXPECT_EQ(node->y, 100);
  EXPECT_EQ(olderCompleted, 1);  // it kept y to the end
  clock.advance(500);
  EXPECT_EQ(node->x, -100);
}

TEST_F(TweensTest, TweenLeftWithNoValuesIsDroppedWithoutCompleting) {
  int olderCompleted = 0, newerCompleted = 0;
  tweens.add(node, {{"x", 100}}, {.time = 1, .onComplete = [&] { ++olderCompleted; }});
  clock.advance(100);
  tweens.add(node, {{"x", 0}}, {.time = 0.2, .onComplete = [&] { ++newerCompleted; }});
  // The older tween goes as soon as the newer one is added, before the clock moves again, because
  // x was all it had.
  EXPECT_EQ(tweens.size(), 1u);
  clock.advance(2000);
  EXPECT_EQ(olderCompleted, 0);
  EXPECT_EQ(newerCompleted, 1);
  EXPECT_EQ(node->x, 0);
}

TEST_F(TweensTest, TweensOneAfterAnotherDoNotOverrideEachOther) {
  tweens.add(node, {{"x", 100}}, {.time = 1});
  // This one starts at 1000 ms, just when the first ends. Spans that only touch do not count as
  // overlapping, so the first reaches 100 and completes its move.
  tweens.add(node, {{"x", 20}}, {.time = 1, .delay = 1});
  clock.advance(1000);
  EXPECT_EQ(node->x, 100);
  clock.advance(1000);
  EXPECT_EQ(node->x, 20);
}

TEST_F(TweensTest, RemovingStopsWithoutCompleting) {
  auto other = std::make_shared<Node>();
  int completed = 0;
  tweens.add(node, {{"x", 100}, {"alpha", 0}},
             {.time = 1, .transition = Ease::Linear, .onComplete = [&] { ++completed; }});
  tweens.add(other, {{"x", 100}}, {.time = 1, .transition = Ease::Linear});
  clock.advance(250);

  // The result tells whether something was removed: y is not being tweened, so the call changes
  // nothing and returns false.
  EXPECT_FALSE(tweens.removeTweens(node, {"y"}));
  EXPECT_TRUE(tweens.removeTweens(node, {"x"}));
  clock.advance(250);
  EXPECT_EQ(node->x, 25);  // stopped where it was
  EXPECT_DOUBLE_EQ(node->alpha, 0.5);
  EXPECT_TRUE(tweens.isTweening(node));

  // Drops what is left of the tween, its alpha. The repeated call then finds nothing for this
  // target.
  EXPECT_TRUE(tweens.removeTweens(node));
  EXPECT_FALSE(tweens.removeTweens(node));
  EXPECT_FALSE(tweens.isTweening(node));
  clock.advance(1000);
  EXPECT_DOUBLE_EQ(node->alpha, 0.5);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(other->x, 100);  // the other target was left alone
}

TEST_F(TweensTest, RemovingItsLastValueDropsTheTween) {
  int completed = 0;
  tweens.add(node, {{"x", 100}}, {.time = 1, .onComplete = [&] { ++completed; }});
  EXPECT_TRUE(tweens.removeTweens(node, {"x"}));
  EXPECT_FALSE(tweens.isTweening(node));
  clock.advance(2000);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweensTest, TweenDiesQuietlyWithItsTarget) {
  struct Gauge {
    double level = 0;
    int sets = 0;
  };
  auto gauge = std::make_shared<Gauge>();
  // A plain pointer on purpose: accessors that captured the shared_ptr would keep the gauge alive,
  // and the reset below would not destroy it.
  Gauge* raw = gauge.get();
  int calls = 0;
  auto count = [&] { ++calls; };
  tweens.add(node, {{"x", 100}}, {.time = 1, .onUpdate = count, .onComplete = count});
  tweens.add(gauge,
             {{TweenValue([raw] { return raw->level; },
                          [raw](double v) {
                            raw->level = v;
                            ++raw->sets;
                          },
                          "level"),
               1}},
             {.time = 1, .delay = 0.5, .onStart = count, .onComplete = count});
  clock.advance(100);
  // The node's onUpdate has already run during the first 100 ms, so counting starts afresh. The
  // gauge's tween is still waiting out its delay.
  calls = 0;
  // From here raw points at a destroyed object, so the accessors must not be called again; the
  // tween has to notice the death before it reads or writes a value.
  node.reset();
  gauge.reset();
  EXPECT_EQ(tweens.size(), 2u);  // noticed at the next sample
  clock.advance(2000);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweensTest, NumbersOfAnyObjectAreTweened) {
  struct Animal {
    double hunger = 1;
    double mood = 0;
    std::vector<double> moods;
  };
  auto animal = std::make_shared<Animal>();
  // A value is given either as the address of a double or as a getter and setter pair. The name
  // passed with it is what removeTweens matches further down.
  tweens.add(animal,
             {{TweenValue(&animal->hunger, "hunger"), 0},
              {TweenValue([a = animal.get()] { return a->mood; },
                          [a = animal.get()](double v) {
                            a->mood = v;
                            a->moods.push_back(v);
                          },
                          "mood"),
               10}},
             {.time = 1, .transition = Ease::Linear});
  clock.advance(500);
  EXPECT_DOUBLE_EQ(animal->hunger, 0.5);
  EXPECT_DOUBLE_EQ(animal->mood, 5);
  EXPECT_TRUE(tweens.removeTweens(animal, {"hunger"}));
  clock.advance(500);
  EXPECT_DOUBLE_EQ(animal->hunger, 0.5);
  EXPECT_EQ(animal->mood, 10);
  // The setter logs each write, so a sorted log shows that the rising value never stepped back
  // between samples.
  EXPECT_TRUE(std::is_sorted(animal->moods.begin(), animal->moods.end()));
}

TEST_F(TweensTest, TweenWithoutValuesStillRunsItsCallbacks) {
  std::int64_t completedAt = -1;
  // Having no values from the outset is not the same as losing them: this tween lives through its
  // delay and completes, while one emptied by another tween is dropped silently.
  tweens.add(node, {}, {.delay = 0.3, .onComplete = [&] { completedAt = clock.nowUs(); }});
  tweens.add(node, {{"x", 1}}, {.time = 1});  // overrides nothing of it
  clock.advance(1000);
  EXPECT_EQ(completedAt, 300'000);
}

TEST_F(TweensTest, CompletionCanChainTheNextTweenOfTheSameValue) {
  std::vector<std::int64_t> completions;
  std::function<void()> back = [&] { completions.push_back(clock.nowUs()); };
  tweens.add(node, {{"x", 100}}, {.time = 0.5, .onComplete = [&] {
                                    completions.push_back(clock.nowUs());
                                    tweens.add(node, {{"x", 0}}, {.time = 0.5, .onComplete = back});
                                  }});
  clock.advance(2000);
  // Both moments fall inside a single 2000 ms advance. The chained tween starts at the 500 ms
  // completion, not at the end of the advance, and so ends at 1000 ms.
  EXPECT_EQ(completions, (std::vector<std::int64_t>{500'000, 1'000'000}));
  EXPECT_EQ(node->x, 0);
}

TEST_F(TweensTest, CallbacksMayRemoveAndAddTweensMidSample) {
  auto second = std::make_shared<Node>();
  auto third = std::make_shared<Node>();
  int firstUpdates = 0, secondUpdates = 0, firstCompleted = 0;
  tweens.add(node, {{"x", 100}},
             {.time = 1,
              .onUpdate =
                  [&] {
                    // Only the first update touches the other tweens: it removes one whose turn in
                    // this sample is still to come and adds another while the sample is under way.
                    if (++firstUpdates == 1) {
                      tweens.removeTweens(second);
                      tweens.add(third, {{"x", 100}}, {.time = 0.1});
                    }
                    if (firstUpdates == 3) tweens.removeTweens(node);  // itself, from within
                  },
              .onComplete = [&] { ++firstCompleted; }});
  tweens.add(second, {{"x", 100}}, {.time = 1, .onUpdate = [&] { ++secondUpdates; }});
  for (int i = 0; i < 30; ++i) clock.advanceToNextFrame();
  EXPECT_EQ(firstUpdates, 3);
  EXPECT_EQ(firstCompleted, 0);
  EXPECT_EQ(secondUpdates, 0);  // removed before its turn in the same sample
  EXPECT_EQ(third->x, 100);
  EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweensTest, TweenMayRemoveItselfAsItStarts) {
  int updates = 0;
  tweens.add(node, {{"x", 100}},
             {.time = 1,
              .delay = 0.2,
              .onStart = [&] { tweens.removeTweens(node); },
              .onUpdate = [&] { ++updates; }});
  clock.advance(2000);
  // Removal inside onStart takes effect at once: no update follows, and x is not written even
  // though the advance covers the whole tween.
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(node->x, 0);
}

}  // namespace
