#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// The nearest rank of `share` (0.5 for the median) in `values`: the smallest
// value that share of them stays within. Sorts `values`; 0 when empty.
double nearestRank(std::vector<double>& values, double share);

// One drawn frame as the loop timed it, in ms on one steady clock.
struct FrameSample {
  double startMs = 0;  // when the frame began, with its input
  double workMs = 0;   // input, game and drawing, without waiting for the display
  RenderStats render;  // what the renderer did for it
};

// Frames summarised a second at a time, so anyone can see a slow screen: how
// many there were, how long their work took and how far apart they came
// (p50 and p99), and what the renderer did for the last one.
class FrameStats {
 public:
  static constexpr double kWindowMs = 1000;

  struct Summary {
    int frames = 0;
    double workP50Ms = 0, workP99Ms = 0;
    double intervalP50Ms = 0, intervalP99Ms = 0;
    double overdraw = 0;
    int drawCalls = 0;
    // One line: "stats frames=60 work_p50=2.10ms ... draw_calls=41".
    std::string line() const;
  };

  // Takes a frame. When it begins a second after the first frame of the
  // current window, returns that window's summary and starts the next window
  // with it.
  std::optional<Summary> add(const FrameSample& frame);
  // The summary of the frames since the last one (none if there were none),
  // when no more come; the next frame starts afresh.
  std::optional<Summary> finish();

 private:
  Summary summarise();

  std::vector<double> work_, intervals_;
  std::optional<double> windowStartMs_, lastStartMs_;
  RenderStats lastRender_;
};

}  // namespace engine
