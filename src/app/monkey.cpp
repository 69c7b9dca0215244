#include "app/monkey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/runtime.h"
#include "engine/display/stage.h"
#include "engine/display/text_field.h"
#include "engine/events/event.h"

namespace app {

namespace {

using Kind = Step::Kind;
using nlohmann::json;

// The design canvas the game draws on, in its own units.
constexpr engine::Rect kCanvas{0, 0, 1600, 901};

// What a child's fingers find on a keyboard: the keys the game's fields and
// panels answer, and letters and figures that mean nothing to them.
constexpr std::array<const char*, 16> kKeys = {
    "Enter", "Escape", "Backspace", "Delete", "ArrowLeft", "ArrowRight", "Home", "End",
    " ",     "a",      "z",         "é",      "L",         "7",          "Tab",  "ArrowUp"};
// Texts a child (or a pasting parent) types: names, accents, the typographic
// apostrophe, a name far too long, nothing at all.
constexpr std::array<const char*, 8> kTexts = {
    "Léa", "Zoé", "à", "d’Artagnan", "Maëlle-Françoise de la Tour", "", "12345", "  "};

// Whether a press on the node (or on what is drawn under it) does something.
bool takesPointer(const engine::Node& node) {
  if (node.buttonMode || node.hasListener(engine::events::kClick) ||
      node.hasListener(engine::events::kPointerDown) ||
      node.hasListener(engine::events::kPointerUp))
    return true;
  const auto* field = dynamic_cast<const engine::TextField*>(&node);
  return field && field->editable;
}

// Every node under `node` that takes the pointer and that the pointer can
// reach: shown, not a mask, not shut off with what is under it.
void collectTakers(const engine::Node& node, std::vector<const engine::Node*>& out) {
  if (!node.visible || node.isMask() || (!node.mouseEnabled && !node.mouseChildren)) return;
  if (takesPointer(node)) out.push_back(&node);
  if (!node.mouseChildren) return;
  for (const auto& child : node.children()) collectTakers(*child, out);
}

// Whole hundredths, as a scenario writes positions.
double hundredths(double v) {
  return std::round(v * 100) / 100;
}

}  // namespace

Monkey::Monkey(const MonkeyRun& run, const ScenarioTarget& target)
    : state_(run.seed), within_(run.within), target_(target) {}

std::uint64_t Monkey::draw() {
  // splitmix64: the same numbers on every compiler and library.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Monkey::between(double lo, double hi) {
  return lo + (hi - lo) * static_cast<double>(draw() >> 11) * 0x1.0p-53;
}

const engine::Node* Monkey::canvas() const {
  return target_.canvas.empty() ? nullptr : target_.runtime.stage().find(target_.canvas).get();
}

const engine::Node* Monkey::area() const {
  if (!within_.empty()) return target_.runtime.stage().find(within_).get();
  if (const auto* node = canvas()) return node;
  return &target_.runtime.stage();
}

engine::Rect Monkey::canvasBox(const engine::Node& node) const {
  return node.bounds(canvas()).intersection(kCanvas);
}

bool Monkey::landsWithin(engine::Point canvasPoint, const engine::Node& area) const {
  if (within_.empty()) return true;
  const auto* space = canvas();
  const engine::Point global = space ? space->localToGlobal(canvasPoint) : canvasPoint;
  const engine::Node* hit = target_.runtime.stage().pointerTargetAt(global);
  return hit && area.contains(hit);
}

std::optional<engine::Point> Monkey::anywhere(const engine::Node& area) {
  const engine::Rect box = within_.empty() ? kCanvas : canvasBox(area);
  if (box.empty()) return std::nullopt;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const engine::Point p{between(box.left(), box.right()), between(box.top(), box.bottom())};
    if (landsWithin(p, area)) return p;
  }
  return std::nullopt;
}

std::optional<engine::Point> Monkey::pointerPoint() {
  const engine::Node* zone = area();
  if (!zone) return std::nullopt;
  // Mostly on what takes the pointer: a button is what a child goes for.
  if (below(100) < 85) {
    std::vector<const engine::Node*> takers;
    collectTakers(*zone, takers);
    for (int attempt = 0; attempt < 8 && !takers.empty(); ++attempt) {
      const engine::Rect box = canvasBox(*takers[below(takers.size())]);
      if (box.empty()) continue;
      // Half on the middle, where a scenario presses, half anywhere on it.
      const engine::Point p =
          below(2) == 0
              ? engine::Point{box.x + box.width / 2, box.y + box.height / 2}
              : engine::Point{between(box.left(), box.right()), between(box.top(), box.bottom())};
      if (landsWithin(p, *zone)) return p;
    }
  }
  return anywhere(*zone);
}

Step Monkey::pointerStep(Kind kind, const char* name, engine::Point at) {
  Step step{.kind = kind};
  step.at = engine::Point{hundredths(at.x), hundredths(at.y)};
  step.source = {{name, {step.at->x, step.at->y}}};
  return step;
}

Step Monkey::press() {
  const auto at = pointerPoint();
  return at ? pointerStep(Kind::Click, "click", *at) : wait();
}

Step Monkey::drag() {
  const auto start = pointerPoint();
  if (!start) return wait();
  const engine::Point from = *start;
  // A finger that slides a little way (a swap, a throw) or across the screen.
  const double reach = below(2) == 0 ? 120 : 700;
  const engine::Point to{
      std::clamp(from.x + between(-reach, reach), kCanvas.left(), kCanvas.right() - 1),
      std::clamp(from.y + between(-reach, reach), kCanvas.top(), kCanvas.bottom() - 1)};
  const int moves = 1 + static_cast<int>(below(5));
  for (int m = 1; m <= moves; ++m) {
    const double t = static_cast<double>(m) / moves;
    pending_.push_back(pointerStep(Kind::Move, "move",
                                   {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
    pending_.push_back(waitStep(1000.0 / 60));  // a display frame between moves
  }
  pending_.push_back(pointerStep(Kind::Up, "up", to));
  return pointerStep(Kind::Down, "down", from);
}

Step Monkey::key() {
  Step step{.kind = Kind::Key};
  step.text = kKeys[below(kKeys.size())];
  step.source = {{"key", step.text}};
  return step;
}

Step Monkey::text() {
  Step step{.kind = Kind::Type};
  step.text = kTexts[below(kTexts.size())];
  step.source = {{"type", step.text}};
  return step;
}

Step Monkey::waitStep(double ms) {
  Step step{.kind = Kind::Wait};
  step.waitMs = ms;
  step.source = {{"wait", ms}};
  return step;
}

Step Monkey::wait() {
  // Mostly a moment; now and then long enough for a panel, a level or a day's hour to pass.
  const std::size_t roll = below(100);
  return waitStep(std::round(roll < 70   ? between(16, 250)
                             : roll < 95 ? between(250, 1500)
                                         : between(1500, 5000)));
}

Step Monkey::next() {
  if (!pending_.empty()) {
    Step step = std::move(pending_.front());
    pending_.pop_front();
    return step;
  }
  const std::size_t roll = below(100);
  if (roll < 40) return press();
  if (roll < 52) return drag();
  if (roll < 57) {
    const auto at = pointerPoint();
    return at ? pointerStep(Kind::Move, "move", *at) : wait();
  }
  if (roll < 67) return key();
  if (roll < 72) return text();
  return wait();
}

}  // namespace app
