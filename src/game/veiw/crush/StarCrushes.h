#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/display/node.h"

namespace game {

class StarCrushAlone;

// The layer of star bursts above the care scene's gauges: the quiz icon
// throws twenty stars when it pops out and when it opens the quiz.
class StarCrushes : public engine::Node {
 public:
  static constexpr int STARS_PER_BURST = 20;

  StarCrushes();
  ~StarCrushes() override;

  // Twenty stars from (x, y), each beneath the ones already flying.
  void toCreateNewCrush(double x, double y, double rotation);
  // A star has left the canvas.
  void crushComplete(std::size_t index);
  void toDelete();

  // An entry is empty once its star is gone; the list empties when all are.
  std::vector<std::shared_ptr<StarCrushAlone>> arCrushes;
  std::size_t flying() const;
};

}  // namespace game
