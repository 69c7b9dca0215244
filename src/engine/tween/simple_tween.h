#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/subscription.h"
#include "engine/time/clock.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_value.h"

namespace engine {

class Node;

// The classic one-value tween: it drives a single number from `begin` to `finish`
// over `duration`, counted in frame ticks (the default) or, with `useSeconds`, in
// seconds of game time. It starts as soon as it is made, setting the value to
// `begin` at once. Destroying it stops it; it also stops, quietly, when the owner
// of the value goes.
//
// Frame-counted tweens step at each frame tick, and announce their finish on the
// tick after the one that reached `finish`, which the older animations are timed
// against. Second-counted tweens follow every clock sample and finish exactly at
// their end time. A duration of zero or less never ends and holds `begin`.
class SimpleTween {
 public:
  // A node property by name ("x", "alpha"...); throws std::invalid_argument for
  // an unknown one. Pass `{}` as the easing for the regular ease-out.
  SimpleTween(const std::shared_ptr<Node>& node, std::string_view property, Easing easing,
              double begin, double finish, double duration, bool useSeconds = false);
  // Any number owned by `owner`.
  SimpleTween(std::weak_ptr<const void> owner, TweenValue value, Easing easing, double begin,
              double finish, double duration, bool useSeconds = false);
  ~SimpleTween();
  SimpleTween(const SimpleTween&) = delete;
  SimpleTween& operator=(const SimpleTween&) = delete;

  // Freezes the tween where it is.
  void stop();
  // From `begin` again.
  void start();
  // Goes on from where it was stopped.
  void resume();
  // From where it is now to a new finish, over a new duration.
  void continueTo(double finish, double duration);
  void continueTo(double finish) { continueTo(finish, duration_); }
  // Back to the old begin, over the time run so far.
  void yoyo();
  // Jumps to the end; a running tween finishes at its next step.
  void fforward();

  double position() const;
  bool isPlaying() const { return playing_; }
  // Run so far, in frame ticks or seconds.
  double time() const { return time_; }
  double duration() const { return duration_; }
  double begin() const { return begin_; }
  double finish() const { return finish_; }
  bool useSeconds() const { return useSeconds_; }

  // After each change of the value.
  [[nodiscard]] Subscription onChange(std::function<void()> handler) {
    return changed_.connect(std::move(handler));
  }
  [[nodiscard]] Subscription onFinish(std::function<void()> handler) {
    return finished_.connect(std::move(handler));
  }

 private:
  void setDuration(double duration);
  void step();
  void catchUp();
  void syncTime();
  void update();
  void run();
  void halt();
  void finishNow();
  bool ends() const;
  std::int64_t endUs() const;

  Clock& clock_;
  std::weak_ptr<const void> owner_;
  TweenValue value_;
  EasingFunction ease_;
  double begin_;
  double finish_;
  double duration_ = 0;
  bool useSeconds_;
  double time_ = 0;
  bool playing_ = false;
  // Bumped whenever the tween starts or stops, so a notice handler that restarts
  // it is not undone by the code that called the handler.
  std::uint64_t run_ = 0;
  // In seconds: the clock time at which `time_` was 0.
  std::int64_t zeroUs_ = 0;
  Subscription stepping_;
  Subscription ending_;
  Signal<> changed_;
  Signal<> finished_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
