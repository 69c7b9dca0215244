// The desktop loop's pace, its pointer moves and its frame statistics, all
// driven with given times and events: nothing here sleeps or needs a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/frame_stats.h"
#include "platform/desktop/frame_pacer.h"
#include "platform/desktop/pointer_coalescer.h"

namespace {

using engine::FrameSample;
using engine::FrameStats;
using platform::FramePacer;
using platform::PointerCoalescer;

constexpr double k60HzMs = 1000.0 / 60;

TEST(FramePacer, KeepsToTheDisplaysRefreshRateOr60Hz) {
  const struct {
    double hz, intervalMs;
  } cases[] = {{60, k60HzMs}, {144, 1000.0 / 144}, {75, 1000.0 / 75}, {0, k60HzMs}, {-1, k60HzMs}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(FramePacer(c.hz, true).intervalMs(), c.intervalMs);
}

TEST(FramePacer, WithoutVsyncSleepsOnlyWhatIsLeftOfTheInterval) {
  FramePacer pacer(60, false);
  ASSERT_TRUE(pacer.sleeps());
  EXPECT_DOUBLE_EQ(pacer.sleepMs(100, 105), k60HzMs - 5);
  EXPECT_DOUBLE_EQ(pacer.sleepMs(100, 100 + k60HzMs), 0);
  EXPECT_DOUBLE_EQ(pacer.sleepMs(100, 140), 0);  // a slow frame: on at once
  // A little oversleeping is made up by the next frame; a slow frame starts afresh.
  EXPECT_DOUBLE_EQ(pacer.nextFrameStart(100, 100 + k60HzMs + 0.4), 100 + k60HzMs);
  EXPECT_DOUBLE_EQ(pacer.nextFrameStart(100, 140), 140);
}

// The loop as it runs: frames of `workMs`, sleeps that overrun by `overrunMs`.
double meanIntervalMs(FramePacer& pacer, double workMs, double overrunMs, int frames) {
  double now = 0, paceStart = 0, firstStart = 0;
  for (int f = 0; f < frames; ++f) {
    now += workMs;
    pacer.swapped(now);
    const double sleep = pacer.sleepMs(paceStart, now);
    if (sleep > 0) now += sleep + overrunMs;
    paceStart = pacer.nextFrameStart(paceStart, now);
  }
  return (now - firstStart) / frames;
}

TEST(FramePacer, HoldsTheDisplaysPaceOnAverageDespiteLateWakeUps) {
  FramePacer pacer(60, false);
  EXPECT_NEAR(meanIntervalMs(pacer, 5, 0.3, 600), k60HzMs, 0.01);
  FramePacer slow(60, false);
  EXPECT_DOUBLE_EQ(meanIntervalMs(slow, 25, 0.3, 100), 25);  // work beyond the interval
}

TEST(FramePacer, TrustsASwapThatWaitsForTheDisplay) {
  FramePacer pacer(60, true);
  double now = 0;
  for (int swap = 0; swap < 4 * FramePacer::kProbeSwaps; ++swap) {
    // Now and then a queued buffer comes back at once.
    now += swap % 5 == 0 ? 0.5 : k60HzMs;
    pacer.swapped(now);
    ASSERT_FALSE(pacer.sleeps()) << "swap " << swap;
  }
  EXPECT_DOUBLE_EQ(pacer.sleepMs(now, now + 2), 0);
  // A minimised window draws nothing and has no swap to wait on.
  EXPECT_NEAR(pacer.sleepMs(now, now + 2, false), k60HzMs - 2, 1e-9);
}

TEST(FramePacer, SleepsOnceTheSwapTurnsOutNotToWait) {
  FramePacer pacer(60, true);
  double now = 0;
  pacer.swapped(now);
  for (int swap = 1; swap < FramePacer::kProbeSwaps; ++swap) {
    pacer.swapped(now += 0.3);
    ASSERT_FALSE(pacer.sleeps()) << "decided after only " << swap << " intervals";
  }
  pacer.swapped(now += 0.3);
  EXPECT_TRUE(pacer.sleeps());
  EXPECT_NEAR(pacer.sleepMs(now, now + 1), k60HzMs - 1, 1e-9);
}

// What reaches the stage, in order: "move 1,2 mouse", "down 3,4", "up 3,4".
class PointerCoalescerTest : public ::testing::Test {
 protected:
  static std::string at(engine::Point p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
  std::vector<std::string> calls;
  PointerCoalescer pointer{{[this](engine::Point p, bool mouse) {
                              calls.push_back("move " + at(p) + (mouse ? " mouse" : " finger"));
                            },
                            [this](engine::Point p) { calls.push_back("down " + at(p)); },
                            [this](engine::Point p) { calls.push_back("up " + at(p)); }}};
};

TEST_F(PointerCoalescerTest, OnlyTheLastMoveOfAFrameReachesTheStage) {
  for (int x = 0; x < 50; ++x) pointer.move({static_cast<double>(x), 7}, true);
  EXPECT_TRUE(calls.empty());
  pointer.flush();
  pointer.flush();  // nothing new waits
  EXPECT_EQ(calls, std::vector<std::string>{"move 49,7 mouse"});
}

TEST_F(PointerCoalescerTest, APressOrReleaseSeesThePointerWhereItWas) {
  pointer.move({1, 1}, true);
  pointer.move({10, 20}, true);
  pointer.down({30, 40});  // the mouse jumped between the move and the press
  pointer.move({31, 41}, true);
  pointer.move({32, 42}, true);
  pointer.up({32, 42});
  pointer.up({32, 42});  // nothing waits: nothing more goes first
  pointer.move({50, 60}, false);
  pointer.down({50, 60});
  pointer.flush();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"move 10,20 mouse", "down 30,40", "move 32,42 mouse",
                                      "up 32,42", "up 32,42", "move 50,60 finger", "down 50,60"}));
}

TEST_F(PointerCoalescerTest, AMouseMoveInTheFrameStillSetsTheCursor) {
  pointer.move({1, 1}, true);
  pointer.move({2, 2}, false);
  pointer.flush();
  pointer.move({3, 3}, false);
  pointer.flush();
  EXPECT_EQ(calls, (std::vector<std::string>{"move 2,2 mouse", "move 3,3 finger"}));
}

TEST(NearestRank, IsTheSmallestValueThatShareStaysWithin) {
  const struct {
    std::vector<double> values;
    double share, rank;
  } cases[] = {{{}, 0.5, 0},           {{7}, 0.99, 7},
               {{4, 1, 3, 2}, 0.5, 2}, {{4, 1, 3, 2}, 0.99, 4},
               {{4, 1, 3, 2}, 1, 4},   {{4, 1, 3, 2}, 0, 1}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(engine::nearestRank(c.values, c.share), c.rank);
}

FrameSample frame(double startMs, double workMs, int drawCalls = 0) {
  FrameSample f{startMs, workMs, {}};
  f.render.drawCalls = drawCalls;
  f.render.pixelsShaded = 3 * drawCalls;
  f.render.framebufferPixels = 2;
  return f;
}

TEST(FrameStats, SummarisesEachSecondOfFrames) {
  FrameStats stats;
  // 50 frames within a second, their work 1 to 50 ms, one late by 30 ms.
  double start = 0;
  for (int f = 0; f < 50; ++f) {
    ASSERT_FALSE(stats.add(frame(start, f + 1, 40 + f))) << "frame " << f;
    start += f == 20 ? k60HzMs + 30 : k60HzMs;
  }
  const auto summary = stats.add(frame(start + 1000, 2));
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->frames, 50);
  EXPECT_DOUBLE_EQ(summary->workP50Ms, 25);
  EXPECT_DOUBLE_EQ(summary->workP99Ms, 50);
  EXPECT_NEAR(summary->intervalP50Ms, k60HzMs, 1e-9);
  EXPECT_NEAR(summary->intervalP99Ms, k60HzMs + 30, 1e-9);  // the late one
  EXPECT_EQ(summary->drawCalls, 89);                        // of the last frame
  EXPECT_DOUBLE_EQ(summary->overdraw, 1.5 * 89);
  EXPECT_EQ(summary->line(),
            "stats frames=50 work_p50=25.00ms work_p99=50.00ms interval_p50=16.67ms "
            "interval_p99=46.67ms overdraw=133.50 draw_calls=89");
}

TEST(FrameStats, TheNextSecondCountsTheGapBeforeItAndTheRestEndsIt) {
  FrameStats stats;
  EXPECT_FALSE(stats.finish());
  EXPECT_FALSE(stats.add(frame(0, 1)));
  EXPECT_FALSE(stats.add(frame(500, 1)));
  ASSERT_TRUE(stats.add(frame(1000, 3)));  // the window's second is up
  EXPECT_FALSE(stats.add(frame(1010, 5)));
  const auto rest = stats.finish();
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->frames, 2);
  EXPECT_DOUBLE_EQ(rest->intervalP50Ms, 10);
  EXPECT_DOUBLE_EQ(rest->intervalP99Ms, 500);  // from the last frame before it
  EXPECT_DOUBLE_EQ(rest->workP99Ms, 5);
  // After the end, a new run starts: the time in between is no interval.
  EXPECT_FALSE(stats.add(frame(9000, 1)));
  EXPECT_EQ(stats.finish()->intervalP99Ms, 0);
}

}  // namespace
