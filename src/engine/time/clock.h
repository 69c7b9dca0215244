#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "engine/core/subscription.h"

namespace engine {

// The one clock of the game. Time only moves when `advance` is called: the
// desktop loop advances it by the real time between rendered frames, tests and
// the headless runner advance it explicitly, so every timing is exact.
//
// Within one advance, everything due (scheduled tasks and frame ticks) runs in
// time order, each seeing `nowMs()` equal to its own due time; then samplers run
// once at the end time, which is where the display samples tweens smoothly.
class Clock {
 public:
  static constexpr int kFrameRate = 30;

  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  double nowMs() const { return static_cast<double>(nowUs_) / 1000.0; }
  std::int64_t nowUs() const { return nowUs_; }
  // Frame ticks delivered so far.
  std::uint64_t frameCount() const { return frames_; }
  static std::int64_t frameTimeUs(std::uint64_t frame) {
    return static_cast<std::int64_t>(frame * 1000000ULL / kFrameRate);
  }

  void advance(double ms);
  void advanceUs(std::int64_t us);
  // Runs the next frame tick (and everything due before it) and stops there.
  void advanceToNextFrame();

  // Runs `task` once at `atUs` (or at once in the current advance if that lies
  // in the past). Cancelled when the subscription goes.
  [[nodiscard]] Subscription scheduleAt(std::int64_t atUs, std::function<void()> task);
  // Runs at every frame tick before the frame handlers (clip timelines).
  [[nodiscard]] Subscription onFrameStart(std::function<void()> handler) {
    return frameStart_.connect(std::move(handler));
  }
  [[nodiscard]] Subscription onFrame(std::function<void()> handler) {
    return frame_.connect(std::move(handler));
  }
  // Scheduled tasks not yet run or cancelled (every running timer has one).
  std::size_t pendingTasks() const { return pendingTasks_; }
  // Listeners of the frame ticks (timelines and frame handlers).
  std::size_t frameHandlers() const { return frameStart_.size() + frame_.size(); }

  // Called after every frame tick and at the end of every advance.
  [[nodiscard]] Subscription onSample(std::function<void()> handler) {
    return sample_.connect(std::move(handler));
  }

 private:
  struct Task {
    std::int64_t atUs;
    std::uint64_t seq;
    std::function<void()> run;
    bool cancelled = false;
  };
  struct Later {
    bool operator()(const std::shared_ptr<Task>& a, const std::shared_ptr<Task>& b) const {
      return a->atUs != b->atUs ? a->atUs > b->atUs : a->seq > b->seq;
    }
  };
  void runUntil(std::int64_t endUs, bool stopAfterFrame);
  void dropCancelledTop();
  void sampleNow();

  std::int64_t nowUs_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t nextSeq_ = 0;
  std::int64_t lastSampleUs_ = -1;
  std::size_t pendingTasks_ = 0;
  std::priority_queue<std::shared_ptr<Task>, std::vector<std::shared_ptr<Task>>, Later> tasks_;
  Signal<> frameStart_;
  Signal<> frame_;
  Signal<> sample_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
