#include "engine/audio/sound_service.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<SoundChannel> SoundService::play(const std::string& symbol, double startMs,
                                                 double volume, int loops) {
  // NaN goes to the quiet, early end of each range.
  startMs = std::isnan(startMs) ? 0 : std::max(0.0, startMs);
  volume = std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 1.0);
  return start(symbol, startMs, volume, std::max(loops, -1));
}

}  // namespace engine
