/*
 * Moves time in jumps from one due instant to the next, a scheduled task or a frame tick, until
 * the requested end. Each advance goes through runUntil(), which takes tasks from a heap ordered
 * by time, then by order of scheduling. A cancelled task is only marked and stays in the heap
 * until it reaches the top, while pendingTasks_ drops at once.
 */
#include "engine/time/clock.h"

#include <cmath>

namespace engine {

void Clock::advance(double ms) {
  if (!(ms > 0)) return;  // also rejects NaN
  advanceUs(std::llround(ms * 1000.0));
}

void Clock::advanceUs(std::int64_t us) {
  if (us <= 0) return;
  runUntil(nowUs_ + us, false);
}

void Clock::advanceToNextFrame() {
  runUntil(frameTimeUs(frames_ + 1), true);
}

Subscription Clock::scheduleAt(std::int64_t atUs, std::function<void()> task) {
  auto entry = std::make_shared<Task>(Task{std::max(atUs, nowUs_), nextSeq_++, std::move(task)});
  tasks_.push(entry);
  ++pendingTasks_;
  std::weak_ptr<int> clockAlive = alive_;
  std::weak_ptr<Task> weakEntry = entry;
  return Subscription([this, clockAlive, weakEntry] {
    if (clockAlive.expired()) return;
    if (auto e = weakEntry.lock(); e && !e->cancelled) {
      e->cancelled = true;
      --pendingTasks_;
    }
  });
}

void Clock::dropCancelledTop() {
  while (!tasks_.empty() && tasks_.top()->cancelled) tasks_.pop();
}

void Clock::runUntil(std::int64_t endUs, bool stopAfterFrame) {
  for (;;) {
    dropCancelledTop();
    const std::int64_t nextFrameUs = frameTimeUs(frames_ + 1);
    // A task due exactly on a tick runs before it: at 100000 µs the task goes first, then frame 3.
    const bool taskFirst = !tasks_.empty() && tasks_.top()->atUs <= nextFrameUs;
    const std::int64_t nextUs = taskFirst ? tasks_.top()->atUs : nextFrameUs;
    if (nextUs > endUs) break;
    nowUs_ = nextUs;
    if (taskFirst) {
      // Popped and counted out before it runs, so the task may schedule others.
      auto task = tasks_.top();
      tasks_.pop();
      task->cancelled = true;  // one-shot: a late cancel is harmless
      --pendingTasks_;
      task->run();
    } else {
      ++frames_;
      frameStart_.emit();
      frame_.emit();
      sampleNow();
      if (stopAfterFrame) return;
    }
  }
  nowUs_ = endUs;
  sampleNow();
}

void Clock::sampleNow() {
  // An advance that ends on a frame tick has sampled that instant already.
  if (lastSampleUs_ == nowUs_) return;
  lastSampleUs_ = nowUs_;
  sample_.emit();
}

}  // namespace engine
