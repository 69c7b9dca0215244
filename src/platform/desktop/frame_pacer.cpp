#include "platform/desktop/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace platform {

FramePacer::FramePacer(double refreshHz, bool vsyncGranted)
    : intervalMs_(1000.0 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz)),
      sleeps_(!vsyncGranted) {}

void FramePacer::swapped(double nowMs) {
  if (sleeps_) return;
  if (lastSwapMs_) swapIntervals_.push_back(nowMs - *lastSwapMs_);
  lastSwapMs_ = nowMs;
  if (swapIntervals_.size() < static_cast<std::size_t>(kProbeSwaps)) return;
  // A waiting swap cannot come back much sooner than the display's interval;
  // a few short ones happen (a queued buffer, a late frame caught up).
  const auto shortOnes = std::count_if(swapIntervals_.begin(), swapIntervals_.end(),
                                       [&](double ms) { return ms < intervalMs_ / 2; });
  sleeps_ = shortOnes * 4 >= kProbeSwaps * 3;
  swapIntervals_.clear();
}

double FramePacer::sleepMs(double frameStartMs, double nowMs, bool swapped) const {
  if (!sleeps_ && swapped) return 0;
  return std::max(0.0, frameStartMs + intervalMs_ - nowMs);
}

double FramePacer::nextFrameStart(double frameStartMs, double nowMs) const {
  const double planned = frameStartMs + intervalMs_;
  // Waking up to a quarter of an interval off the plan is made up; beyond
  // that the frame was late anyway.
  return sleeps_ && std::abs(nowMs - planned) < intervalMs_ / 4 ? planned : nowMs;
}

}  // namespace platform
