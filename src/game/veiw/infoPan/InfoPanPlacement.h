#pragma once

#include <cmath>

#include "engine/display/node.h"
#include "game/PomvaleModel.h"

namespace game {

// Speaking panels sit at the canvas centre at the game's scale, transparent
// until they fade in.
inline void placeInfoPanAtCentre(engine::Node& panel) {
  const double scale = PomvaleModel::getInstance().GAME_SCALE;
  panel.x = PomvaleModel::ORIGINAL_WIDTH / 2.0;
  panel.y = 451;  // the canvas's 901 rows, centred on whole units
  panel.scaleX = panel.scaleY = std::isnan(scale) ? 1 : scale;
  panel.alpha = 0;
}

}  // namespace game
