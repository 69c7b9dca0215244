/*
 * Moves an engine clock by hand and checks when, and in what order, frame listeners, scheduled
 * tasks and timers run. Time passes only through the advance calls, so counts and instants can be
 * stated exactly. A Timer is given no clock, yet it follows the fixture's Context, which already
 * exists when the test body builds it. Subscriptions are held in locals because dropping the
 * handle ends the listening or cancels the task.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/time/timer.h"

using engine::Timer;

namespace {

class ClockTest : public ::testing::Test {
 protected:
  engine::Context ctx;
  // Refers into ctx, so it must stay declared after it.
  engine::Clock& clock = ctx.clock();
};

TEST_F(ClockTest, FrameTicksAtThirtyPerSecondWhateverTheChunking) {
  int frames = 0;
  auto sub = clock.onFrame([&] { ++frames; });
  clock.advance(1000);
  EXPECT_EQ(frames, 30);
  for (int i = 0; i < 1000; ++i) clock.advance(1);
  EXPECT_EQ(frames, 60);
  clock.advance(16.7);
  EXPECT_EQ(frames, 60);  // the next tick is at 2033.3 ms
  // From 2016.7 ms this reaches 2033.4 ms, just past frame 61.
  clock.advance(16.7);
  EXPECT_EQ(frames, 61);
}

TEST_F(ClockTest, TasksAndFramesRunInTimeOrderAtTheirOwnTime) {
  std::vector<std::pair<const char*, double>> log;
  auto f = clock.onFrame([&] { log.push_back({"frame", clock.nowMs()}); });
  // scheduleAt takes microseconds while the log reads milliseconds: 50'000 is logged as 50.
  auto a = clock.scheduleAt(50'000, [&] { log.push_back({"a", clock.nowMs()}); });
  auto b = clock.scheduleAt(10'000, [&] { log.push_back({"b", clock.nowMs()}); });
  auto cancelled = clock.scheduleAt(20'000, [&] { log.push_back({"cancelled", clock.nowMs()}); });
  cancelled.reset();
  // Within 70 ms the frames fall at 33.3 and 66.7, so the order is b at 10, frame, a at 50, frame;
  // the clock then goes on to 70 although nothing is due there.
  clock.advance(70);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_STREQ(log[0].first, "b");
  EXPECT_DOUBLE_EQ(log[0].second, 10);
  EXPECT_STREQ(log[1].first, "frame");
  EXPECT_NEAR(log[1].second, 33.333, 1e-3);
  EXPECT_STREQ(log[2].first, "a");
  EXPECT_STREQ(log[3].first, "frame");
  EXPECT_DOUBLE_EQ(clock.nowMs(), 70);
}

// The game's one-second clock tick lands on every thirtieth frame tick: the task goes
// first, so the frame that shows the instant already sees what the task did. A task the
// frame asks for at that same instant runs after it, in the same advance.
TEST_F(ClockTest, ATaskDueOnAFrameTickRunsBeforeTheFrame) {
  std::vector<std::pair<std::string, std::int64_t>> log;
  engine::Subscription later;
  auto frame = clock.onFrame([&] {
    log.push_back({"frame " + std::to_string(clock.frameCount()), clock.nowUs()});
    // Due at the very instant being played, so it must neither be lost as already past nor run
    // inside the frame's own notice.
    if (clock.frameCount() == 1)
      later = clock.scheduleAt(clock.nowUs(), [&] { log.push_back({"asked", clock.nowUs()}); });
  });
  const std::int64_t firstFrame = engine::Clock::frameTimeUs(1);
  auto task = clock.scheduleAt(firstFrame, [&] { log.push_back({"task", clock.nowUs()}); });
  Timer second(1000, 1);
  auto tick = second.onTick([&] { log.push_back({"second", clock.nowUs()}); });
  second.start();

  clock.advanceToNextFrame();
  const std::vector<std::pair<std::string, std::int64_t>> first = {{"task", firstFrame},
                                                                   {"frame 1", firstFrame}};
  EXPECT_EQ(log, first);  // the advance stops at the frame: the frame's own ask waits
  clock.advance(1000 - clock.nowMs());
  // Task, frame 1 and asked make 3, frames 2 to 29 make 28, then second and frame 30: 33 entries,
  // the last at index 32.
  ASSERT_EQ(log.size(), 33u);
  EXPECT_EQ(log[2], std::make_pair(std::string("asked"), firstFrame));
  EXPECT_EQ(log[3].first, "frame 2");
  EXPECT_EQ(engine::Clock::frameTimeUs(30), 1'000'000);
  EXPECT_EQ(log[31], std::make_pair(std::string("second"), std::int64_t{1'000'000}));
  EXPECT_EQ(log[32], std::make_pair(std::string("frame 30"), std::int64_t{1'000'000}));
}

TEST_F(ClockTest, TenMillisecondTimerTicksAHundredTimesPerSecondAtItsOwnTimes) {
  Timer timer(10);
  std::vector<double> at;
  auto sub = timer.onTick([&] { at.push_back(clock.nowMs()); });
  timer.start();
  // A listener reads its own due time here, not the end of the advance, and the tick due exactly
  // at 1000 ms is included.
  clock.advance(1000);  // one display frame of a whole second
  ASSERT_EQ(at.size(), 100u);
  EXPECT_DOUBLE_EQ(at.front(), 10);
  EXPECT_DOUBLE_EQ(at.back(), 1000);
  EXPECT_EQ(timer.currentCount(), 100);
}

TEST_F(ClockTest, RepeatCountStopsTheTimerAndCompletesOnce) {
  Timer timer(100, 3);
  int ticks = 0, completes = 0;
  auto t = timer.onTick([&] { ++ticks; });
  // Completion comes after the last tick's listeners, so the count is already 3 when this runs.
  auto c = timer.onComplete([&] {
    ++completes;
    EXPECT_EQ(ticks, 3);
  });
  timer.start();
  clock.advance(1000);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(timer.running());
  timer.start();  // spent: a reset is needed first
  clock.advance(500);
  EXPECT_EQ(ticks, 3);
  timer.reset();
  timer.start();
  // Restarted at 1500 ms, the timer ticks at 1600 and 1700 and has not reached 1800: 3 + 2 = 5.
  clock.advance(250);
  EXPECT_EQ(ticks, 5);
}

TEST_F(ClockTest, StopKeepsTheCountAndStartResumesFromNow) {
  Timer timer(100);
  int ticks = 0;
  auto t = timer.onTick([&] { ++ticks; });
  timer.start();
  clock.advance(250);
  timer.stop();
  clock.advance(500);
  EXPECT_EQ(ticks, 2);
  timer.start();
  timer.start();  // no second schedule while running
  // Restarted at 750 ms, the timer ticks at 850. A second schedule would tick there too and bring
  // the count to 4.
  clock.advance(100);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(timer.currentCount(), 3);
}

TEST_F(ClockTest, TimerMayBeDestroyedByItsOwnTick) {
  auto timer = std::make_unique<Timer>(10, 1);
  int completes = 0;
  auto c = timer->onComplete([&] { ++completes; });
  // This single tick is also the last one, so completion would be next; with the timer gone it
  // must not be told. The handles c and t outlive the timer they came from.
  auto t = timer->onTick([&] { timer.reset(); });
  timer->start();
  clock.advance(100);
  EXPECT_EQ(timer, nullptr);
  EXPECT_EQ(completes, 0);
}

TEST_F(ClockTest, UnsubscribingDuringEmissionSkipsTheRemovedListener) {
  // Declared ahead of the first listener, whose lambda captures it.
  engine::Subscription second;
  int firstCalls = 0, secondCalls = 0;
  auto first = clock.onFrame([&] {
    ++firstCalls;
    second.reset();
  });
  second = clock.onFrame([&] { ++secondCalls; });
  clock.advance(100);
  // Frames fall at 33.3, 66.7 and 100 ms. The first listener runs first and drops the second
  // during frame 1, before its turn comes.
  EXPECT_EQ(firstCalls, 3);
  EXPECT_EQ(secondCalls, 0);
}

}  // namespace
