#pragma once

#include <memory>

#include "engine/display/stage.h"
#include "engine/time/clock.h"

namespace golden {

inline constexpr double kCanvasWidth = 1600;
inline constexpr double kCanvasHeight = 901;

// A still scene that uses every renderer feature at once: vector shapes,
// colour transforms (offsets beyond 255 too), nested masks, every filter,
// cards turned about x and y, French text with its caret and selection,
// bitmaps (smoothed and not) and a picture drawn into a pixel buffer.
// The buffer drawing needs a renderer to be installed first.
std::unique_ptr<engine::Stage> buildScene(engine::Clock& clock);

}  // namespace golden
