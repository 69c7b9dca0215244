#pragma once

#include <optional>
#include <vector>

namespace platform {

// Keeps the window's frames at the display's pace. With vertical sync the
// swap waits for the display and the loop never sleeps; without it (a virtual
// display, some drivers), or when the swap turns out not to wait although
// vsync was granted, the loop sleeps what is left of the display's interval
// after each frame's work. Times are ms on one steady clock.
class FramePacer {
 public:
  static constexpr double kDefaultRefreshHz = 60;
  // Swap intervals looked at together to tell whether the swap waits.
  static constexpr int kProbeSwaps = 30;

  // `refreshHz` of 0 or less: not known, 60 Hz is taken.
  FramePacer(double refreshHz, bool vsyncGranted);

  double intervalMs() const { return intervalMs_; }
  // Whether the loop sleeps to keep the pace (the swap does not wait).
  bool sleeps() const { return sleeps_; }

  // A swap has returned. While the loop trusts vsync, the last kProbeSwaps
  // intervals between swaps tell whether it waits: when most of them are far
  // shorter than the display's interval, it does not, and the loop sleeps
  // from then on.
  void swapped(double nowMs);

  // How long to sleep once a frame that began at `frameStartMs` has done its
  // work at `nowMs`: what is left of its interval, or nothing when the swap
  // waits. A frame that drew nothing (a minimised window) had no swap to
  // wait on and sleeps too.
  double sleepMs(double frameStartMs, double nowMs, bool swapped = true) const;

  // Where the next frame's interval is counted from, once awake at `nowMs`:
  // the planned start when the sleep overran it a little, so the next sleep
  // makes up for it and the pace holds on average; now when the frame's work
  // took longer than its interval, so a slow frame does not make the next
  // ones rush.
  double nextFrameStart(double frameStartMs, double nowMs) const;

 private:
  double intervalMs_;
  bool sleeps_;
  std::vector<double> swapIntervals_;
  std::optional<double> lastSwapMs_;
};

}  // namespace platform
