/*
 * Drives one value from begin_ to finish_, counting time_ in frame ticks or in seconds of the game
 * clock. run() subscribes to the clock and halt() drops those subscriptions; in between, step() or
 * catchUp() moves time_ and update() writes the value and tells the listeners. Handlers may stop,
 * restart or destroy the tween, so run_ changes on every run and halt, and alive_ shows whether
 * the object still exists.
 */
#include "engine/tween/simple_tween.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/context.h"
#include "engine/display/node.h"

namespace engine {

namespace {

TweenValue propertyOf(const std::shared_ptr<Node>& node, std::string_view property) {
  if (!node) throw std::invalid_argument("a tween needs a node to move");
  return nodeValue(*node, property);
}

}  // namespace

// The node is held weakly, so a tween does not keep it alive; a null node throws before the clock
// is touched.
SimpleTween::SimpleTween(const std::shared_ptr<Node>& node, std::string_view property,
                         Easing easing, double begin, double finish, double duration,
                         bool useSeconds)
    : SimpleTween(std::weak_ptr<const void>(node), propertyOf(node, property), easing, begin,
                  finish, duration, useSeconds) {}

SimpleTween::SimpleTween(std::weak_ptr<const void> owner, TweenValue value, Easing easing,
                         double begin, double finish, double duration, bool useSeconds)
    : clock_(Context::current().clock()),
      owner_(std::move(owner)),
      value_(std::move(value)),
      ease_(easing.function()),
      begin_(begin),
      finish_(finish),
      useSeconds_(useSeconds) {
  setDuration(duration);
  start();
}

SimpleTween::~SimpleTween() = default;

void SimpleTween::setDuration(double duration) {
  // Beyond a lifetime it may as well never end, and the clock never overflows.
  constexpr double kLongest = 1e9;
  const double longest = useSeconds_ ? kLongest : kLongest * Clock::kFrameRate;
  // Zero, negative, NaN and overlong durations all become infinity, which means a tween that holds
  // its begin value and has no end.
  duration_ =
      duration > 0 && duration <= longest ? duration : std::numeric_limits<double>::infinity();
}

bool SimpleTween::ends() const {
  return std::isfinite(duration_);
}

// Needs a finite duration, so callers check ends() first.
std::int64_t SimpleTween::endUs() const {
  return zeroUs_ + std::llround(duration_ * 1e6);
}

double SimpleTween::position() const {
  if (!ends()) return begin_;
  // The end gives finish_ itself, free of any rounding in the curve.
  if (time_ >= duration_) return finish_;
  return begin_ + (finish_ - begin_) * ease_(time_ / duration_);
}

void SimpleTween::update() {
  if (owner_.expired()) return halt();
  // Nothing may touch the tween after changed_ fires here, since a handler may have destroyed it.
  value_.set(position());
  changed_.emit();
}

void SimpleTween::run() {
  playing_ = true;
  ++run_;
  if (!useSeconds_) {
    stepping_ = clock_.onFrame([this] { step(); });
    return;
  }
  // Start is set back by the time already played: resumed at 10 s with 1.5 s played, the tween
  // counts from 8.5 s.
  zeroUs_ = clock_.nowUs() - std::llround(time_ * 1e6);
  stepping_ = clock_.onSample([this] { catchUp(); });
  if (ends()) ending_ = clock_.scheduleAt(endUs(), [this] { finishNow(); });
}

void SimpleTween::halt() {
  playing_ = false;
  ++run_;
  stepping_.reset();
  ending_.reset();
}

// One frame tick of a frame-counted tween.
void SimpleTween::step() {
  // The finish comes one tick after the last value: with a duration of 3, ticks 1 to 3 move the
  // value and tick 4 fires finished_.
  if (ends() && time_ + 1 > duration_) {
    halt();
    finished_.emit();
    return;
  }
  time_ += 1;
  update();
}

// A clock sample of a second-counted tween.
void SimpleTween::catchUp() {
  if (ends() && clock_.nowUs() >= endUs()) return finishNow();
  const double before = time_;
  syncTime();
  if (time_ != before) update();
}

void SimpleTween::syncTime() {
  if (!playing_ || !useSeconds_) return;
  const double elapsed = static_cast<double>(clock_.nowUs() - zeroUs_) / 1e6;
  time_ = std::min(std::max(elapsed, 0.0), duration_);
}

void SimpleTween::finishNow() {
  const std::uint64_t run = run_;
  const std::weak_ptr<int> alive = alive_;
  time_ = duration_;
  update();
  // An owner that is gone makes update() halt, which changes run_ too, so finished_ stays silent.
  if (alive.expired() || run_ != run) return;  // stopped, restarted or destroyed by a handler
  // Halted before the event, so that a handler can start the tween again.
  halt();
  finished_.emit();
}

void SimpleTween::stop() {
  if (!playing_) return;
  // A second-counted tween stops at the exact value of this instant.
  const double before = time_;
  syncTime();
  if (time_ != before) {
    const std::weak_ptr<int> alive = alive_;
    const std::uint64_t run = run_;
    update();
    if (alive.expired() || run_ != run) return;
  }
  halt();
}

void SimpleTween::start() {
  halt();
  time_ = 0;
  run();
  update();
}

void SimpleTween::resume() {
  if (playing_) return;
  run();
}

void SimpleTween::continueTo(double finish, double duration) {
  syncTime();
  // Read before the finish and duration change, as position() depends on both.
  begin_ = position();
  finish_ = finish;
  setDuration(duration);
  start();
}

void SimpleTween::yoyo() {
  syncTime();
  // The way back takes as long as the way so far: 3 s into a 5 s tween, it returns in 3 s.
  continueTo(begin_, time_);
}

void SimpleTween::fforward() {
  if (!ends()) return;
  time_ = duration_;
  if (playing_ && useSeconds_) {
    // The finish comes with the clock's next run, as for a frame-counted tween.
    zeroUs_ = clock_.nowUs() - std::llround(duration_ * 1e6);
    ending_ = clock_.scheduleAt(clock_.nowUs(), [this] { finishNow(); });
  }
  update();
}

}  // namespace engine
