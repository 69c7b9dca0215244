#include "app/monkey.h"

#include <array>
#include <cmath>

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

const engine::Node* Monkey::area() const {
  const auto& stage = target_.runtime.stage();
  if (!within_.empty()) return stage.find(within_).get();
  if (!target_.canvas.empty())
    if (auto canvas = stage.find(target_.canvas)) return canvas.get();
  return &stage;
}

engine::Rect Monkey::canvasBox(const engine::Node& node) const {
  const auto canvas =
      target_.canvas.empty() ? nullptr : target_.runtime.stage().find(target_.canvas);
  return node.bounds(canvas.get()).intersection(kCanvas);
}

bool Monkey::landsWithin(engine::Point canvasPoint, const engine::Node& area) const {
  if (within_.empty()) return true;
  auto& stage = target_.runtime.stage();
  const auto canvas = target_.canvas.empty() ? nullptr : stage.find(target_.canvas);
  const engine::Point global = canvas ? canvas->localToGlobal(canvasPoint) : canvasPoint;
  const engine::Node* hit = stage.pointerTargetAt(global);
  return hit && area.contains(hit);
}

Monkey::Pick Monkey::anywhere(const engine::Node& area) {
  const engine::Rect box = within_.empty() ? kCanvas : canvasBox(area);
  if (box.empty()) return {{}, false};
  for (int attempt = 0; attempt < 8; ++attempt) {
    const engine::Point p{between(box.left(), box.right()), between(box.top(), box.bottom())};
    if (landsWithin(p, area)) return {p, true};
  }
  return {{}, false};
}

Monkey::Pick Monkey::pointerPoint() {
  const engine::Node* zone = area();
  if (!zone) return {{}, false};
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
      if (landsWithin(p, *zone)) return {p, true};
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
  const Pick pick = pointerPoint();
  if (!pick.found) return wait();
  return pointerStep(Kind::Click, "click", pick.at);
}

Step Monkey::drag() {
  const Pick from = pointerPoint();
  if (!from.found) return wait();
  // A finger that slides a little way (a swap, a throw) or across the screen.
  const double reach = below(2) == 0 ? 120 : 700;
  const engine::Point to{
      std::clamp(from.at.x + between(-reach, reach), kCanvas.left(), kCanvas.right() - 1),
      std::clamp(from.at.y + between(-reach, reach), kCanvas.top(), kCanvas.bottom() - 1)};
  const int moves = 1 + static_cast<int>(below(5));
  for (int m = 1; m <= moves; ++m) {
    const double t = static_cast<double>(m) / moves;
    pending_.push_back(
        pointerStep(Kind::Move, "move",
                    {from.at.x + (to.x - from.at.x) * t, from.at.y + (to.y - from.at.y) * t}));
    Step held{.kind = Kind::Wait};
    held.waitMs = 1000.0 / 60;
    held.source = {{"wait", held.waitMs}};
    pending_.push_back(std::move(held));
  }
  pending_.push_back(pointerStep(Kind::Up, "up", to));
  return pointerStep(Kind::Down, "down", from.at);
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

Step Monkey::wait() {
  // Mostly a moment; now and then long enough for a panel, a level or a day's hour to pass.
  const std::size_t roll = below(100);
  const double ms = std::round(roll < 70   ? between(16, 250)
                               : roll < 95 ? between(250, 1500)
                                           : between(1500, 5000));
  Step step{.kind = Kind::Wait};
  step.waitMs = ms;
  step.source = {{"wait", ms}};
  return step;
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
    const Pick pick = pointerPoint();
    return pick.found ? pointerStep(Kind::Move, "move", pick.at) : wait();
  }
  if (roll < 67) return key();
  if (roll < 72) return text();
  return wait();
}

}  // namespace app
