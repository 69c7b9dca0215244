#pragma once

#include <functional>

namespace platform::web {

// Calls `frame` on every animation frame of the browser with the time since
// the previous one (0 on the first), until the loop is destroyed. A long gap
// (a hidden tab, a debugger pause) counts as `maxStepMs`, so the game picks up
// where it was rather than racing through the time it missed.
class FrameLoop {
 public:
  static constexpr double kDefaultMaxStepMs = 250;

  explicit FrameLoop(std::function<void(double elapsedMs)> frame,
                     double maxStepMs = kDefaultMaxStepMs);
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  struct State;

 private:
  // Shared with the browser's pending callback, which frees it once stopped.
  State* state_;
};

}  // namespace platform::web
