// A subtree that leaves for good stops at once: its tweens, its listeners and
// what its nodes own, and nothing of it is called afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/context.h"
#include "engine/display/node.h"
#include "engine/display/teardown.h"
#include "engine/events/event.h"
#include "engine/time/timer.h"
#include "engine/tween/tweens.h"

namespace {

using engine::Node;

// Holds a three-level tree of screen, panel and button, plus one node outside it to show what
// teardown must leave alone. The context is declared first and so destroyed last: whatever the
// nodes still own is released while its clock exists.
class TeardownTest : public ::testing::Test {
 protected:
  TeardownTest() {
    screen->addChild(panel);
    panel->addChild(button);
  }
  engine::Context ctx;
  std::shared_ptr<Node> screen = std::make_shared<Node>();
  std::shared_ptr<Node> panel = std::make_shared<Node>();
  std::shared_ptr<Node> button = std::make_shared<Node>();
  std::shared_ptr<Node> elsewhere = std::make_shared<Node>();
};

TEST_F(TeardownTest, EndsTheTweensListenersAndRegistrationsOfTheWholeSubtreeOnly) {
  // Taken before anything is registered and compared at the end, so a tween, listener or task left
  // behind would show up as a difference.
  const engine::LiveCounts before = ctx.liveCounts();
  int completed = 0, clicks = 0, frames = 0;
  auto& tweens = ctx.tweens();
  tweens.add(button, {{"x", 100}}, {.time = 1, .onComplete = [&] { ++completed; }});
  tweens.add(screen, {{"alpha", 0}}, {.time = 1, .onComplete = [&] { ++completed; }});
  tweens.add(elsewhere, {{"y", 50}}, {.time = 1, .onComplete = [&] { ++completed; }});
  auto click = button->onPointer(engine::events::kClick, [&](engine::PointerEvent&) { ++clicks; });
  panel->own(ctx.clock().onFrame([&] { ++frames; }));
  auto timer = std::make_shared<engine::Timer>(100, 1);
  // The panel owns only this listener; the timer itself belongs to the test.
  panel->own(timer->onComplete([&] { ++completed; }));
  timer->start();

  engine::teardown(*screen);
  // Two seconds run well past the 1 s tweens and the 100 ms timer, so whatever survived the
  // teardown would have finished by now.
  ctx.clock().advance(2000);
  engine::PointerEvent press(engine::events::kClick, {0, 0}, false);
  // The test still holds the button, so it can be dispatched to directly; silence here means that
  // its listener is gone, not the node.
  button->dispatch(press);

  EXPECT_EQ(completed, 1) << "only the tween outside the subtree completes";
  EXPECT_EQ(elsewhere->y, 50);
  EXPECT_EQ(button->x, 0) << "a stopped tween leaves its value where it was";
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(frames, 0);
  click.reset();  // cancelling a listener of a cleaned node is harmless
  timer.reset();
  EXPECT_EQ(ctx.liveCounts(), before);
}

TEST_F(TeardownTest, ATweenWhoseOwnerIsGoneNeverCallsBack) {
  auto owner = std::make_shared<int>(0);
  int called = 0;
  ctx.tweens().add(elsewhere, {{"x", 10}},
                   {.time = 0.5,
                    .onUpdate = [&] { ++called; },
                    .onComplete = [&] { ++called; },
                    .owner = owner});
  // This is 100 ms of a 500 ms tween, so the calls so far are updates and not the completion.
  ctx.clock().advance(100);
  const int whileOwned = called;
  owner.reset();
  ctx.clock().advance(1000);
  // Without this check the test would also pass if the tween had never run.
  EXPECT_GT(whileOwned, 0);
  EXPECT_EQ(called, whileOwned);
  EXPECT_EQ(ctx.tweens().size(), 0u);

  // Given an owner already gone, nothing is added at all.
  std::weak_ptr<int> gone = std::make_shared<int>(0);
  ctx.tweens().add(elsewhere, {{"x", 0}}, {.time = 1, .owner = gone});
  EXPECT_EQ(ctx.tweens().size(), 0u);
}

TEST_F(TeardownTest, AListenerMayTearDownItsOwnScreenWhileItIsCalled) {
  int later = 0;
  auto first = button->onPointer(engine::events::kClick,
                                 [&](engine::PointerEvent&) { engine::teardown(*screen); });
  auto second = button->onPointer(engine::events::kClick, [&](engine::PointerEvent&) { ++later; });
  engine::PointerEvent press(engine::events::kClick, {0, 0}, false);
  // The first listener empties the list that this dispatch is walking, and the second must then be
  // skipped.
  button->dispatch(press);
  EXPECT_EQ(later, 0) << "a listener dropped during the click is not called after";
}

TEST(ClockCounts, PendingTasksCountTimersUntilTheyRunOrAreCancelled) {
  engine::Context ctx;
  auto& clock = ctx.clock();
  auto once = clock.scheduleAt(1000, [] {});
  auto cancelled = clock.scheduleAt(2000, [] {});
  EXPECT_EQ(clock.pendingTasks(), 2u);
  cancelled.reset();
  // Resetting an empty handle must not lower the count a second time: it stays at 1, for the task
  // still waiting.
  cancelled.reset();
  EXPECT_EQ(clock.pendingTasks(), 1u);
  clock.advance(1);
  once.reset();  // after it ran: no change
  EXPECT_EQ(clock.pendingTasks(), 0u);
}

}  // namespace
