#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "app/scenario.h"
#include "engine/core/geometry.h"

namespace engine {
class Node;
}

namespace app {

// A child let loose on the game: random presses, drags, keys, typing and
// pauses, most presses on what takes the pointer right now. The same seed on
// the same game gives the same steps, so a run that breaks the game can be
// played again.
class Monkey {
 public:
  Monkey(const MonkeyRun& run, const ScenarioTarget& target);

  // The next step, chosen on the game as it stands.
  Step next();

 private:
  std::uint64_t draw();
  // A whole number from 0 to n - 1.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(draw() % n); }
  // A number from lo to hi.
  double between(double lo, double hi);

  // The design canvas; null when the target names none or it is not there.
  const engine::Node* canvas() const;
  // The node the presses stay within (the whole canvas without one); null
  // when it has gone.
  const engine::Node* area() const;
  // A point in canvas units, mostly on something that takes the pointer.
  std::optional<engine::Point> pointerPoint();
  // Somewhere in `area`, where the pointer lands on `area` itself.
  std::optional<engine::Point> anywhere(const engine::Node& area);
  bool landsWithin(engine::Point canvasPoint, const engine::Node& area) const;
  engine::Rect canvasBox(const engine::Node& node) const;

  Step pointerStep(Step::Kind kind, const char* name, engine::Point at);
  Step press();
  Step drag();
  Step key();
  Step text();
  Step waitStep(double ms);
  Step wait();

  std::uint64_t state_;
  std::string within_;
  const ScenarioTarget& target_;
  std::deque<Step> pending_;  // the rest of a drag
};

}  // namespace app
