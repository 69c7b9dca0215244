#include "engine/time/timer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"

namespace engine {

Timer::Timer(double delayMs, int repeatCount)
    : Timer(Context::current().clock(), delayMs, repeatCount) {}

Timer::Timer(Clock& clock, double delayMs, int repeatCount)
    : clock_(clock), delayMs_(delayMs), repeatCount_(repeatCount) {}

std::int64_t Timer::delayUs() const {
  // A timer never fires twice at one instant: the shortest delay is 1 µs.
  return std::max<std::int64_t>(1, std::llround(delayMs_ * 1000.0));
}

void Timer::start() {
  if (running()) return;
  if (repeatCount_ > 0 && count_ >= repeatCount_) return;
  nextUs_ = clock_.nowUs() + delayUs();
  scheduleNext();
}

void Timer::stop() {
  pending_.reset();
}

void Timer::reset() {
  stop();
  count_ = 0;
}

void Timer::setDelay(double delayMs) {
  delayMs_ = delayMs;
}

void Timer::scheduleNext() {
  pending_ = clock_.scheduleAt(nextUs_, [this] { fire(); });
}

void Timer::fire() {
  ++count_;
  nextUs_ += delayUs();
  scheduleNext();
  const bool done = repeatCount_ > 0 && count_ >= repeatCount_;
  if (done) pending_.reset();
  std::weak_ptr<int> alive = alive_;
  tick_.emit();
  // A tick handler may tear down the timer's owner, and with it the timer.
  if (done && !alive.expired()) complete_.emit();
}

}  // namespace engine
