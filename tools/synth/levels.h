#pragma once

// The level rules every game sound keeps, checked on the 16-bit samples that ship.
// Children play with the volume up: nothing may be loud, harsh or click.

#include <cstdint>
#include <string>
#include <vector>

#include "synth/recipe.h"

namespace synth::levels {

inline constexpr double kMaxPeakDb = -3.0;
// Within this distance of either end a sound must be fading from or into silence.
inline constexpr double kEdgeSeconds = 0.001;
inline constexpr double kMaxEdgeDb = -30.0;
// The largest step between neighbouring samples near an end, as a fraction of full scale.
inline constexpr double kMaxEdgeStep = 0.01;
// The very first and last samples.
inline constexpr double kMaxEndSample = 1.0 / 4096.0;
inline constexpr double kMaxDc = 0.002;
inline constexpr double kMaxEffectSeconds = 1.0;
inline constexpr double kMaxMusicSeconds = 60.0;

struct Report {
  double seconds = 0.0;
  double peakDb = 0.0;
  double dc = 0.0;          // mean, fraction of full scale
  double edgePeakDb = 0.0;  // loudest of the two edges
  double edgeStep = 0.0;    // largest step near an end (or across a loop's turn)
  std::vector<std::string> problems;
  bool ok() const { return problems.empty(); }
};

Report check(const std::vector<std::int16_t>& pcm, Kind kind, double restartMs = 0.0);

}  // namespace synth::levels
