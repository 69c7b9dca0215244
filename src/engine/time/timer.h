#pragma once

#include "engine/core/subscription.h"
#include "engine/time/clock.h"

namespace engine {

// A repeating timer on the game clock: `tick` fires every `delayMs`, and after
// `repeatCount` ticks (0 = without end) the timer stops and fires `complete`.
// Every tick due within one advance of the clock fires at its own time, so a
// 10 ms timer ticks 100 times per second whatever the frame rate.
class Timer {
 public:
  explicit Timer(double delayMs, int repeatCount = 0);
  Timer(Clock& clock, double delayMs, int repeatCount = 0);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void start();  // no effect while running
  void stop();   // keeps the count
  void reset();  // stops and sets the count back to 0

  bool running() const { return pending_.active(); }
  int currentCount() const { return count_; }
  int repeatCount() const { return repeatCount_; }
  double delay() const { return delayMs_; }
  // Takes effect from the next tick onward.
  void setDelay(double delayMs);
  void setRepeatCount(int repeatCount) { repeatCount_ = repeatCount; }

  [[nodiscard]] Subscription onTick(std::function<void()> handler) {
    return tick_.connect(std::move(handler));
  }
  [[nodiscard]] Subscription onComplete(std::function<void()> handler) {
    return complete_.connect(std::move(handler));
  }

 private:
  void scheduleNext();
  void fire();
  std::int64_t delayUs() const;

  Clock& clock_;
  double delayMs_;
  int repeatCount_;
  int count_ = 0;
  std::int64_t nextUs_ = 0;
  Subscription pending_;
  Signal<> tick_;
  Signal<> complete_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
