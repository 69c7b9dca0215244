/*
 * Exercises a helper that moves a node's red, green and blue offsets towards a target in steps of
 * 10 ms. Each test starts a fade, advances the context's clock by hand and reads the offsets back
 * from the node. The tests fix when a channel lands, when the completion callback runs, and that
 * an interrupted fade or a vanished node stays silent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/context.h"
#include "game/graph/KavColorTransform.h"

using game::KavColorTransform;

namespace {

class KavColorTransformTest : public ::testing::Test {
 protected:
  // One step of the helper: 9 ms bring none, as a test below checks, and the tenth does.
  void tick() { ctx.clock().advance(10); }
  double red() const { return node->colorTransform.redOffset; }
  double green() const { return node->colorTransform.greenOffset; }
  double blue() const { return node->colorTransform.blueOffset; }

  engine::Context ctx;
  // The fixture's pointer is the one a test resets to make the node disappear, which works only
  // while the helper does not keep the node alive itself.
  std::shared_ptr<engine::Node> node = std::make_shared<engine::Node>();
  KavColorTransform tint{node};
};

TEST_F(KavColorTransformTest, FadeFromWhiteStepsPastTheTargetThenLandsOnIt) {
  tint.cAllWhite();
  int completions = 0;
  tint.cSetDynamic({0, 0, 0, 11, 9, 5}, [&] { ++completions; });
  std::vector<double> reds;
  int ticks = 0;
  // The limit of 100 ends the loop if the fade never does, and the tick count expected below then
  // fails.
  while (tint.fading() && ticks < 100) {
    tick();
    ++ticks;
    reds.push_back(red());
  }
  // Red: 244, 233, ..., 2, -9, then exactly 0 on its 25th tick.
  EXPECT_EQ(reds[0], 244);
  EXPECT_EQ(reds[22], 2);
  EXPECT_EQ(reds[23], -9);
  EXPECT_EQ(reds[24], 0);
  // The slowest channel (blue, ceil(255 / 5) + 1) ends the fade.
  EXPECT_EQ(ticks, 52);
  // Red lands on tick 25 and green on ceil(255 / 9) + 1 = 30, yet the callback waits for blue and
  // runs once for the whole fade.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(tint.o_color.empty());
  EXPECT_EQ(node->colorTransform, engine::ColorTransform::offsets(0, 0, 0));
}

TEST_F(KavColorTransformTest, RisingChannelsFinishIndependently) {
  std::vector<std::array<double, 3>> seen;
  int callbackTick = 0;
  tint.cSetDynamic({20, 20, 20, 5, 6, 9},
                   [&] { callbackTick = static_cast<int>(seen.size()) + 1; });
  for (int i = 0; i < 6; ++i) {
    tick();
    seen.push_back({red(), green(), blue()});
  }
  // Green goes 6, 12, 18, 24 and is pulled back to 20 on tick 5. Red hits 20 exactly on tick 4 but
  // still needs one more tick to count as finished, so the callback also comes on tick 5.
  const std::vector<std::array<double, 3>> want = {{5, 6, 9},    {10, 12, 18}, {15, 18, 27},
                                                   {20, 24, 20}, {20, 20, 20}, {20, 20, 20}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(callbackTick, 5);
}

TEST_F(KavColorTransformTest, AFadeAlreadyOnItsTargetEndsOnTheFirstTick) {
  tint.cSetTransform({30, 30, 30});
  int completions = 0;
  tint.cSetDynamic({30, 30, 30, 4, 4, 4}, [&] { ++completions; });
  ctx.clock().advance(9);
  EXPECT_EQ(completions, 0);
  ctx.clock().advance(1);
  EXPECT_EQ(completions, 1);
  ctx.clock().advance(100);
  EXPECT_EQ(completions, 1);
  tint.cSetDynamic({0, 0, 0, 30, 30, 30});  // no callback: completes silently
  ctx.clock().advance(100);
  EXPECT_FALSE(tint.fading());
}

TEST_F(KavColorTransformTest, InterruptionsEndAFadeWithoutItsCallback) {
  using Interrupt = void (*)(KavColorTransform&);
  // The new fade must stay last, because the check after the loop reads the offset it leaves
  // behind.
  const Interrupt interrupts[] = {
      [](KavColorTransform& t) { t.cAllWhite(); },
      [](KavColorTransform& t) { t.cAllBlack(); },
      [](KavColorTransform& t) {
        t.cSetTransform({1, 2, 3});
      },
      [](KavColorTransform& t) { t.reset_timer(); },
      [](KavColorTransform& t) { t.to_delete(); },
      [](KavColorTransform& t) {
        t.cSetDynamic({-100, -100, -100, 10, 10, 10});
      },
  };
  for (auto interrupt : interrupts) {
    tint.cSetTransform({0, 0, 0});
    int completions = 0;
    tint.cSetDynamic({100, 100, 100, 10, 10, 10}, [&] { ++completions; });
    ctx.clock().advance(30);
    interrupt(tint);
    // Far longer than either fade needs: the first would take 11 ticks from 0, and the one from 30
    // to -100 takes 14.
    ctx.clock().advance(1000);
    EXPECT_EQ(completions, 0);
  }
  // The last interruption, a new fade, continued from the node's offsets (30).
  EXPECT_EQ(red(), -100);
}

TEST_F(KavColorTransformTest, CallbackMayStartTheNextFadeOnTheSameHelper) {
  int pulses = 0;
  std::function<void()> pulse = [&] {
    ++pulses;
    // The first completion finds red at 40 and aims for 0, the second finds 0 and aims for 40, and
    // the third starts nothing, so red ends at 40.
    if (pulses < 3) tint.cSetDynamic({red() > 0 ? 0.0 : 40.0, 0, 0, 10, 10, 10}, pulse);
  };
  tint.cSetDynamic({40, 0, 0, 10, 10, 10}, pulse);
  ctx.clock().advance(10);
  EXPECT_FALSE(tint.o_color.empty());
  ctx.clock().advance(2000);
  EXPECT_EQ(pulses, 3);
  EXPECT_EQ(red(), 40);
  EXPECT_FALSE(tint.fading());
}

TEST_F(KavColorTransformTest, ANodeGoneMidFadeStopsItQuietly) {
  int completions = 0;
  tint.cSetDynamic({100, 100, 100, 1, 1, 1}, [&] { ++completions; });
  ctx.clock().advance(20);
  node.reset();
  // The fade would need about 101 ticks, or 1010 ms, so a missing callback cannot be mere
  // lateness.
  ctx.clock().advance(5000);
  EXPECT_FALSE(tint.fading());
  EXPECT_EQ(completions, 0);
}

}  // namespace
