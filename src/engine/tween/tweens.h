#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/time/clock.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_value.h"

namespace engine {

class Node;

// How one tween runs. Times are in seconds of game time.
struct TweenOptions {
  double time = 0;
  double delay = 0;
  Easing transition;
  // After the delay, once the start values are read.
  std::function<void()> onStart;
  // After each change of the values, the last one included.
  std::function<void()> onUpdate;
  // At the end time, once the end values are set. Not called for a tween that was
  // removed, overridden away or whose target went.
  std::function<void()> onComplete;
  // Whose callbacks these are, when that is not the target: once it is gone the
  // tween stops quietly, so no callback ever reaches a torn-down component.
  std::weak_ptr<const void> owner;
};

// A node property by name and the value it goes to.
struct NodeEnd {
  std::string_view property;
  double to;
};

// Any number of an object and the value it goes to.
struct TweenEnd {
  TweenValue value;
  double to;
};

// The time-based tweens of the game: each moves some numbers of one target from
// where they are when it starts (after its delay) to given values, along a curve.
//
// Values are sampled whenever the clock samples (every frame tick and the end of
// every advance), so motion is as smooth as the display; each start and end
// happens at its own exact time, so the outcome never depends on how the clock
// was advanced. A target is held weakly: when it goes, its tweens go quietly.
// A newer tween of a value takes it over from any older tween of the same target
// whose time overlaps, which keeps its other values; a tween left with none is
// dropped. One that ends just as another of its target starts ends first, so a
// chain of tweens hands each value on exactly. Callbacks may add and remove
// tweens freely.
class Tweens {
 public:
  explicit Tweens(Clock& clock);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Node properties by name, e.g. add(node, {{"x", 100}, {"alpha", 0}}, {.time = 0.5}).
  // Throws std::invalid_argument for a name that is no node property.
  void add(const std::shared_ptr<Node>& node, const std::vector<NodeEnd>& properties,
           TweenOptions options = {});
  // Any numbers, owned by `target`: the tween lives no longer than it. A tween
  // without values still runs its time and callbacks.
  void add(const std::weak_ptr<const void>& target, std::vector<TweenEnd> properties,
           TweenOptions options = {});

  // Stops every tween of `target`, without completing them. True when there was one.
  bool removeTweens(const std::weak_ptr<const void>& target);
  // Stops these values of `target`; a tween left with none is stopped too.
  bool removeTweens(const std::weak_ptr<const void>& target,
                    std::initializer_list<std::string_view> properties);
  // Stops every tween of `root` and of the nodes below it (a screen being torn
  // down), without completing them. Returns how many were stopped.
  std::size_t removeTweensUnder(const Node& root);
  // Whether `target` has a tween running or waiting for its delay.
  bool isTweening(const std::weak_ptr<const void>& target) const;
  // Tweens running or waiting.
  std::size_t size() const { return live_; }

 private:
  struct Channel;
  struct Tween;
  using TargetIndex = std::map<std::weak_ptr<const void>, std::vector<Tween*>, std::owner_less<>>;

  Tween* addTween(const std::weak_ptr<const void>& target, std::vector<TweenEnd> properties,
                  TweenOptions options);
  static bool orphaned(const Tween& tween);
  void sample();
  void begin(Tween& tween);
  void complete(Tween& tween);
  void kill(Tween& tween);
  void bury();
  void overrideOlder(const Tween& newer);
  template <typename Visit>
  void forEachOf(const std::weak_ptr<const void>& target, Visit visit) const;

  // While any loop or callback of ours runs, removed tweens stay whole, and they
  // are let go when the outermost one ends.
  class Busy;

  Clock& clock_;
  std::vector<std::unique_ptr<Tween>> tweens_;  // in order of adding
  TargetIndex byTarget_;
  std::size_t live_ = 0;
  int busy_ = 0;
  std::vector<Tween*> dead_;  // removed, still indexed and holding their callbacks
  bool unswept_ = false;      // dead tweens left in tweens_
  Subscription sampling_;
};

}  // namespace engine
