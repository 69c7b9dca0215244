#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/geometry.h"
#include "engine/render/renderer.h"

namespace app {

class Runtime;

// A burst of random steps on the game (see Monkey).
struct MonkeyRun {
  std::uint64_t seed = 0;
  std::int64_t steps = 0;
  std::string within;  // a node path the presses stay on; empty: the whole canvas
  std::string log;     // a file that gets every step taken, one a line, as it is taken
};

// One step of a scenario file; see the README for the format.
struct Step {
  enum class Kind {
    Wait,
    Down,
    Up,
    Move,
    Click,
    Type,
    Key,
    Screenshot,
    Dump,
    Tree,
    Frames,
    Yardstick,
    Kill,
    Monkey
  };
  Kind kind;
  double waitMs = 0;
  int frames = 0;                   // display frames drawn and timed (or yardstick frames)
  std::optional<engine::Point> at;  // pointer steps at design coordinates
  std::string text;       // node path of a pointer or tree step, typed text, key, file or label
  nlohmann::json source;  // the step as written, for messages
  MonkeyRun monkey;
};

struct Scenario {
  std::optional<std::uint64_t> seed;
  std::vector<Step> steps;
};

// Parses a scenario; on a mistake returns nothing and says which step is wrong.
std::optional<Scenario> parseScenario(const std::string& text, std::string& error);

// What a scenario drives.
struct ScenarioTarget {
  // The game being played: its stage takes the input, its frame step moves
  // time on, its dump is printed.
  Runtime& runtime;
  // Saves a screenshot; false with a message when it cannot.
  std::function<bool(const std::string& path, std::string& error)> screenshot;
  // Draws a timed frame to the end of the picture: the stage or, for the
  // yardstick, one opaque quad over the whole canvas, the cheapest frame
  // there is, which benchmarks measure screens against. False with a message
  // when there is no renderer.
  std::function<bool(bool yardstick, std::string& error)> drawFrame;
  // The dotted path of the design canvas: pointer coordinates are in its units
  // whatever the window's size. Empty, or while it is missing: the stage's.
  std::string canvas;
  // What the renderer did for the frame just drawn.
  std::function<engine::RenderStats()> renderStats;
  // With --stats: where timed frames are summarised, a line a second of them
  // and one for the rest at the end of their step. None: no lines.
  std::ostream* statsOut = nullptr;
};

// Every node under `from` that a dotted path reaches (each one named, like
// every node on its way), in drawing order, as {"path": ..., "at": [x, y]}
// with the centre of its box in the canvas's units.
nlohmann::json namedNodes(const ScenarioTarget& target, const std::string& from);

// p50, p99 and the worst of frame times, as the frames step prints them.
nlohmann::json frameTimeSummary(std::vector<double> frameMs);

// Runs every step. Returns 0, or 2 with `error` naming the failing step.
int runScenario(const Scenario& scenario, ScenarioTarget& target, std::ostream& out,
                std::string& error);

}  // namespace app
