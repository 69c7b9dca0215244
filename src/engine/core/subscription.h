#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// An RAII listener registration: the listener stays registered exactly as long as
// this handle lives, so a destroyed component can never be called back.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {
    if (cancel_) ++live_;
  }
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (auto cancel = std::exchange(cancel_, nullptr)) {
      --live_;
      cancel();
    }
  }
  bool active() const { return static_cast<bool>(cancel_); }

  // Registrations alive in the whole program: a debug figure that a screen's
  // round trip must bring back to where it was.
  static std::int64_t liveCount() { return live_.load(std::memory_order_relaxed); }

 private:
  std::function<void()> cancel_;
  inline static std::atomic<std::int64_t> live_{0};
};

// Holds several subscriptions of one component; cleared together on teardown.
class SubscriptionBag {
 public:
  void add(Subscription s) { subs_.push_back(std::move(s)); }
  SubscriptionBag& operator+=(Subscription s) {
    add(std::move(s));
    return *this;
  }
  void clear() { subs_.clear(); }
  bool empty() const { return subs_.empty(); }

 private:
  std::vector<Subscription> subs_;
};

// A list of callbacks with safe emission: listeners added during an emission
// are not called by it, listeners removed during it are not called after removal.
template <typename... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  // A listener still queued in a running emission must not outlive its signal.
  ~Signal() {
    for (auto& slot : slots_) slot->alive = false;
  }

  [[nodiscard]] Subscription connect(Handler handler) {
    auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
    slots_.push_back(slot);
    std::weak_ptr<Slots> weakSlots = slotsOwner_;
    std::weak_ptr<Slot> weakSlot = slot;
    return Subscription([this, weakSlots, weakSlot] {
      if (weakSlots.expired()) return;
      if (auto s = weakSlot.lock()) {
        s->alive = false;
        std::erase(slots_, s);
      }
    });
  }

  void emit(Args... args) {
    if (slots_.empty()) return;
    auto snapshot = slots_;
    for (auto& slot : snapshot) {
      if (slot->alive) slot->handler(args...);
    }
  }

  bool empty() const { return slots_.empty(); }
  std::size_t size() const { return slots_.size(); }

  // Drops every listener at once (a torn-down node's); their subscriptions
  // then cancel harmlessly. Safe during an emission.
  void disconnectAll() {
    for (auto& slot : slots_) slot->alive = false;
    slots_.clear();
  }

 private:
  struct Slot {
    Handler handler;
    bool alive;
  };
  struct Slots {};
  std::vector<std::shared_ptr<Slot>> slots_;
  // Expires with the signal, so a subscription outliving it cancels harmlessly.
  std::shared_ptr<Slots> slotsOwner_ = std::make_shared<Slots>();
};

}  // namespace engine
