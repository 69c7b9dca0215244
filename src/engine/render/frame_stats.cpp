/*
 * Gathers frame timings into windows and reduces each to percentiles. add() closes a window when a
 * frame starts kWindowMs or more after its first one, and finish() hands over the remainder. Both
 * go through summarise(), which empties the samples for the next window.
 */
#include "engine/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

double nearestRank(std::vector<double>& values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // For 60 values, 0.5 gives rank 30 and 0.99 gives ceil(59.4) = 60, the largest; the clamp keeps
  // a share of 0 at rank 1.
  const auto rank = static_cast<std::size_t>(std::ceil(share * values.size()));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

std::string FrameStats::Summary::line() const {
  char text[200];
  std::snprintf(text, sizeof text,
                "stats frames=%d work_p50=%.2fms work_p99=%.2fms interval_p50=%.2fms "
                "interval_p99=%.2fms overdraw=%.2f draw_calls=%d",
                frames, workP50Ms, workP99Ms, intervalP50Ms, intervalP99Ms, overdraw, drawCalls);
  return text;
}

std::optional<FrameStats::Summary> FrameStats::add(const FrameSample& frame) {
  std::optional<Summary> done;
  if (!windowStartMs_) windowStartMs_ = frame.startMs;
  // Closing comes before the new sample is stored, so this frame and the interval leading to it
  // count in the next window, and lastRender_ still describes the old window's last frame.
  if (frame.startMs - *windowStartMs_ >= kWindowMs) {
    done = summarise();
    windowStartMs_ = frame.startMs;
  }
  work_.push_back(frame.workMs);
  // The run's first frame has nothing before it to be apart from.
  if (lastStartMs_) intervals_.push_back(frame.startMs - *lastStartMs_);
  lastStartMs_ = frame.startMs;
  lastRender_ = frame.render;
  return done;
}

std::optional<FrameStats::Summary> FrameStats::finish() {
  std::optional<Summary> rest;
  if (!work_.empty()) rest = summarise();
  windowStartMs_.reset();
  lastStartMs_.reset();
  return rest;
}

FrameStats::Summary FrameStats::summarise() {
  Summary s;
  s.frames = static_cast<int>(work_.size());
  s.workP50Ms = nearestRank(work_, 0.5);
  s.workP99Ms = nearestRank(work_, 0.99);
  s.intervalP50Ms = nearestRank(intervals_, 0.5);
  s.intervalP99Ms = nearestRank(intervals_, 0.99);
  s.overdraw = lastRender_.overdraw();
  s.drawCalls = lastRender_.drawCalls;
  work_.clear();
  intervals_.clear();
  return s;
}

}  // namespace engine
