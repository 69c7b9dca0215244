#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/display/node.h"

namespace engine {

namespace {

// Longer than any game is played, and far from overflowing the clock.
constexpr double kLongestSeconds = 1e9;

std::int64_t secondsToUs(double seconds) {
  if (!(seconds > 0)) return 0;  // also NaN
  return std::llround(std::min(seconds, kLongestSeconds) * 1e6);
}

}  // namespace

struct Tweens::Channel {
  // The hot fields of every sample first; `direct` mirrors value.direct().
  double* direct;
  double from = 0;
  double to;
  TweenValue value;

  Channel(TweenValue v, double end) : direct(v.direct()), to(end), value(std::move(v)) {}
};

struct Tweens::Tween {
  std::weak_ptr<const void> target;
  std::weak_ptr<const Node> node;  // the target, when it is a node
  std::weak_ptr<const void> owner;
  bool owned = false;
  std::int64_t startUs = 0;
  std::int64_t endUs = 0;
  EasingFunction ease = nullptr;
  bool started = false;
  bool dead = false;
  std::vector<Channel> channels;
  std::function<void()> onStart, onUpdate, onComplete;
  // The clock task of the start, then of the end.
  Subscription task;
};

class Tweens::Busy {
 public:
  explicit Busy(Tweens& tweens) : tweens_(tweens) { ++tweens_.busy_; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
  ~Busy() {
    if (--tweens_.busy_ == 0 && !tweens_.dead_.empty()) tweens_.bury();
  }

 private:
  Tweens& tweens_;
};

Tweens::Tweens(Clock& clock) : clock_(clock), sampling_(clock.onSample([this] { sample(); })) {}

Tweens::~Tweens() {
  sampling_.reset();
  tweens_.clear();  // cancels their clock tasks
}

void Tweens::add(const std::shared_ptr<Node>& node, const std::vector<NodeEnd>& properties,
                 TweenOptions options) {
  if (!node) return;
  std::vector<TweenEnd> ends;
  ends.reserve(properties.size());
  for (const auto& p : properties) ends.push_back({nodeValue(*node, p.property), p.to});
  if (Tween* tween = addTween(std::weak_ptr<const void>(node), std::move(ends), std::move(options)))
    tween->node = node;
}

void Tweens::add(const std::weak_ptr<const void>& target, std::vector<TweenEnd> properties,
                 TweenOptions options) {
  addTween(target, std::move(properties), std::move(options));
}

namespace {
// A weak reference that was given something (alive or not), unlike an empty one.
bool refersToSomething(const std::weak_ptr<const void>& ref) {
  const std::weak_ptr<const void> none;
  return ref.owner_before(none) || none.owner_before(ref);
}
}  // namespace

bool Tweens::orphaned(const Tween& tween) {
  return tween.target.expired() || (tween.owned && tween.owner.expired());
}

Tweens::Tween* Tweens::addTween(const std::weak_ptr<const void>& target,
                                std::vector<TweenEnd> properties, TweenOptions options) {
  if (target.expired()) return nullptr;
  auto owned = std::make_unique<Tween>();
  Tween& tween = *owned;
  tween.target = target;
  tween.owned = refersToSomething(options.owner);
  // An owner that is given but already gone: nothing to run for.
  if (tween.owned && options.owner.expired()) return nullptr;
  tween.owner = std::move(options.owner);
  tween.startUs = clock_.nowUs() + secondsToUs(options.delay);
  tween.endUs = tween.startUs + secondsToUs(options.time);
  tween.ease = options.transition.function();
  tween.channels.reserve(properties.size());
  for (auto& p : properties) {
    // Listing a value twice: the last end wins.
    auto same = std::find_if(tween.channels.begin(), tween.channels.end(),
                             [&](const Channel& c) { return c.value.sameAs(p.value); });
    if (same != tween.channels.end()) {
      same->to = p.to;
    } else {
      tween.channels.emplace_back(std::move(p.value), p.to);
    }
  }
  tween.onStart = std::move(options.onStart);
  tween.onUpdate = std::move(options.onUpdate);
  tween.onComplete = std::move(options.onComplete);

  Busy busy(*this);
  overrideOlder(tween);
  Tween* raw = owned.get();
  // Started from a clock task even without a delay, so that the start values are
  // those of the moment it starts and not of the line that asked for it.
  tween.task = clock_.scheduleAt(tween.startUs, [this, raw] {
    Busy busy(*this);
    if (raw->dead) return;
    if (orphaned(*raw)) return kill(*raw);
    begin(*raw);
  });
  byTarget_[target].push_back(raw);
  tweens_.push_back(std::move(owned));
  ++live_;
  return raw;
}

template <typename Visit>
void Tweens::forEachOf(const std::weak_ptr<const void>& target, Visit visit) const {
  auto found = byTarget_.find(target);
  if (found == byTarget_.end()) return;
  for (Tween* tween : found->second) {
    if (!tween->dead) visit(*tween);
  }
}

void Tweens::overrideOlder(const Tween& newer) {
  if (newer.channels.empty()) return;
  auto found = byTarget_.find(newer.target);
  if (found == byTarget_.end()) return;
  for (Tween* older : found->second) {
    if (older->dead || older->channels.empty()) continue;
    // A tween of no time counts as lasting an instant, so one given at the same
    // moment as another still overrides it.
    const bool overlaps = newer.startUs < std::max(older->endUs, older->startUs + 1) &&
                          older->startUs < std::max(newer.endUs, newer.startUs + 1);
    if (!overlaps) continue;
    std::erase_if(older->channels, [&](const Channel& c) {
      return std::any_of(newer.channels.begin(), newer.channels.end(),
                         [&](const Channel& n) { return n.value.sameAs(c.value); });
    });
    if (older->channels.empty()) kill(*older);
  }
}

void Tweens::begin(Tween& tween) {
  // A tween of this target ending at this very instant may not have had its turn
  // yet; it ends first, so that a tween following it starts from its end values.
  const std::int64_t now = clock_.nowUs();
  std::vector<Tween*> ending;
  forEachOf(tween.target, [&](Tween& other) {
    if (other.started && other.endUs <= now) ending.push_back(&other);
  });
  for (Tween* other : ending) {
    if (!other->dead) complete(*other);
  }
  if (tween.dead) return;
  tween.started = true;
  for (auto& c : tween.channels) c.from = c.value.get();
  Tween* raw = &tween;
  tween.task = clock_.scheduleAt(tween.endUs, [this, raw] {
    Busy busy(*this);
    if (!raw->dead) complete(*raw);
  });
  if (tween.onStart) tween.onStart();
}

void Tweens::complete(Tween& tween) {
  if (orphaned(tween)) return kill(tween);
  // By index: a setter may add or remove tweens, even of this target.
  for (std::size_t i = 0; i < tween.channels.size(); ++i) {
    Channel& c = tween.channels[i];
    c.value.set(c.to);
  }
  if (tween.onUpdate) tween.onUpdate();
  if (tween.dead) return;  // removed from its own update
  kill(tween);
  if (tween.onComplete) tween.onComplete();
}

void Tweens::sample() {
  if (unswept_ && busy_ == 0) {
    // Once per sample rather than at every removal, which stays cheap when many
    // tweens are removed one by one.
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead; });
    unswept_ = false;
  }
  if (tweens_.empty()) return;
  Busy busy(*this);
  const std::int64_t now = clock_.nowUs();
  // Tweens added from a callback wait for the next sample.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& tween = *tweens_[i];
    if (tween.dead) continue;
    if (orphaned(tween)) {
      kill(tween);
      continue;
    }
    if (!tween.started) {
      // Due now but added after this instant's tasks ran: start it here.
      if (tween.startUs > now) continue;
      begin(tween);
      if (tween.dead) continue;
    }
    if (now >= tween.endUs) {
      complete(tween);
      continue;
    }
    const double eased = tween.ease(static_cast<double>(now - tween.startUs) /
                                    static_cast<double>(tween.endUs - tween.startUs));
    for (std::size_t k = 0; k < tween.channels.size(); ++k) {
      Channel& c = tween.channels[k];
      const double v = c.from + (c.to - c.from) * eased;
      if (c.direct) {
        *c.direct = v;
      } else {
        c.value.set(v);
      }
    }
    if (tween.onUpdate) tween.onUpdate();
  }
}

void Tweens::kill(Tween& tween) {
  if (tween.dead) return;
  tween.dead = true;
  tween.task.reset();
  --live_;
  dead_.push_back(&tween);
}

void Tweens::bury() {
  // No callback of ours is running now: what the dead tweens hold can go.
  auto dead = std::exchange(dead_, {});
  for (Tween* tween : dead) {
    auto found = byTarget_.find(tween->target);
    if (found != byTarget_.end()) {
      std::erase(found->second, tween);
      if (found->second.empty()) byTarget_.erase(found);
    }
    tween->channels = {};
    tween->onStart = nullptr;
    tween->onUpdate = nullptr;
    tween->onComplete = nullptr;
  }
  unswept_ = true;
}

bool Tweens::removeTweens(const std::weak_ptr<const void>& target) {
  Busy busy(*this);
  bool removed = false;
  forEachOf(target, [&](Tween& tween) {
    kill(tween);
    removed = true;
  });
  return removed;
}

bool Tweens::removeTweens(const std::weak_ptr<const void>& target,
                          std::initializer_list<std::string_view> properties) {
  Busy busy(*this);
  bool removed = false;
  forEachOf(target, [&](Tween& tween) {
    const auto before = tween.channels.size();
    std::erase_if(tween.channels, [&](const Channel& c) {
      return std::find(properties.begin(), properties.end(), c.value.name()) != properties.end();
    });
    if (tween.channels.size() == before) return;
    removed = true;
    if (tween.channels.empty()) kill(tween);
  });
  return removed;
}

std::size_t Tweens::removeTweensUnder(const Node& root) {
  Busy busy(*this);
  std::size_t removed = 0;
  for (const auto& tween : tweens_) {
    if (tween->dead) continue;
    const auto node = tween->node.lock();
    if (node && root.contains(node.get())) {
      kill(*tween);
      ++removed;
    }
  }
  return removed;
}

bool Tweens::isTweening(const std::weak_ptr<const void>& target) const {
  if (target.expired()) return false;
  bool any = false;
  forEachOf(target, [&](const Tween&) { any = true; });
  return any;
}

}  // namespace engine
