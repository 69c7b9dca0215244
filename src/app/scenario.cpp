/*
 * Reads a JSON scenario into typed steps and plays them one after another on a running game.
 * parseScenario checks the whole text before anything is played, so a mistake in the last step
 * keeps the first from running. runScenario hands each step to runStep, which feeds input to the
 * stage, moves the runtime's clock, calls the target's renderer hooks or writes a JSON line. A
 * monkey step loops back into runStep with steps chosen as it goes. The first failure ends the
 * run, and each layer puts its own place in front of the error text.
 */
#include "app/scenario.h"

#include "engine/store/store_backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "app/monkey.h"
#include "app/runtime.h"
#include "engine/display/stage.h"
#include "engine/render/frame_stats.h"
#include "engine/time/clock.h"

namespace app {

namespace {

using Kind = Step::Kind;
using nlohmann::json;

struct KindName {
  const char* key;
  Kind kind;
};
// A new kind needs a row here as well as a case in readStep and in runStep; without the row,
// parseScenario reports its key as unknown.
constexpr KindName kKinds[] = {
    {"wait", Kind::Wait},     {"down", Kind::Down},
    {"up", Kind::Up},         {"move", Kind::Move},
    {"click", Kind::Click},   {"type", Kind::Type},
    {"key", Kind::Key},       {"screenshot", Kind::Screenshot},
    {"dump", Kind::Dump},     {"tree", Kind::Tree},
    {"kill", Kind::Kill},     {"frames", Kind::Frames},
    {"monkey", Kind::Monkey}, {"yardstick", Kind::Yardstick},
};

// Steps are counted from 1 for the reader, so index 0 becomes "scenario step 1". The replace
// handler writes invalid UTF-8 as a substitute character, where the default one would throw while
// an error is being reported.
std::string describe(std::size_t index, const json& step) {
  return "scenario step " + std::to_string(index + 1) + " " +
         step.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string readMonkey(const json& value, MonkeyRun& run) {
  constexpr const char* kWants =
      "wants {\"seed\": N, \"steps\": 1 to 100000000} and optionally \"within\": a node path, "
      "\"log\": a file";
  // The order matters: indexing a const JSON object needs the key to be there, so contains is
  // asked before each lookup.
  if (!value.is_object() || !value.contains("seed") || !value["seed"].is_number_unsigned() ||
      !value.contains("steps") || !value["steps"].is_number_integer())
    return kWants;
  run.seed = value["seed"].get<std::uint64_t>();
  run.steps = value["steps"].get<std::int64_t>();
  // A count too large for a signed 64-bit number turns negative in the conversion above, so the
  // lower limit catches it.
  if (run.steps < 1 || run.steps > 100000000) return kWants;
  // Going over the keys makes a misspelt one such as "withn" fail rather than be ignored. Empty
  // strings fail too, because an empty within or log means that the field was not given.
  for (const auto& [key, field] : value.items()) {
    if (key == "seed" || key == "steps") continue;
    if ((key != "within" && key != "log") || !field.is_string() || field.get<std::string>().empty())
      return kWants;
    (key == "within" ? run.within : run.log) = field.get<std::string>();
  }
  return "";
}

// Fills `step` from its one key and value; returns a complaint or "".
std::string readStep(const json& value, Step& step) {
  switch (step.kind) {
    case Kind::Wait:
      // The cap keeps the later conversion to microseconds small: 1e9 ms becomes 1e12, far inside
      // 64 bits.
      if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1e9)
        return "wants a number of milliseconds, 0 or more";
      step.waitMs = value.get<double>();
      return "";
    case Kind::Down:
    case Kind::Up:
    case Kind::Move:
    case Kind::Click:
      // A string fills step.text and a pair fills step.at, never both. runStep looks at step.at
      // first and searches for a node only when it is unset.
      if (value.is_string() && !value.get<std::string>().empty()) {
        step.text = value.get<std::string>();
        return "";
      }
      if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
        step.at = engine::Point{value[0].get<double>(), value[1].get<double>()};
        return "";
      }
      return "wants [x, y] in design units or a node path such as "
             "\"pomvale.mainCont.screenBase\"";
    case Kind::Tree:
      if (!value.is_string()) return "wants a node path, or \"\" for the whole stage";
      step.text = value.get<std::string>();
      return "";
    case Kind::Type:
    case Kind::Key:
    case Kind::Screenshot:
    case Kind::Dump:
      // Only typing may carry an empty text; a key, a screenshot and a dump each need a name.
      if (!value.is_string() || (step.kind != Kind::Type && value.get<std::string>().empty()))
        return "wants a text";
      step.text = value.get<std::string>();
      return "";
    case Kind::Frames:
    case Kind::Yardstick:
      if (!value.is_number_integer() || value.get<int>() < 1 || value.get<int>() > 100000)
        return "wants a number of frames from 1 to 100000";
      step.frames = value.get<int>();
      return "";
    case Kind::Kill:
      if (value != true) return "wants true";
      return "";
    case Kind::Monkey:
      return readMonkey(value, step.monkey);
  }
  return "is not understood";
}

// The design canvas, when the target names one and it is there.
const engine::Node* canvasOf(const ScenarioTarget& target) {
  // Looked up afresh on each call, since the game may remove or replace nodes between steps. The
  // pointer should not be kept while a step plays.
  return target.canvas.empty() ? nullptr : target.runtime.stage().find(target.canvas).get();
}

engine::Point canvasToStage(const ScenarioTarget& target, engine::Point p) {
  const auto* canvas = canvasOf(target);
  return canvas ? canvas->localToGlobal(p) : p;
}

// Adds each named child before its own children, joining names with dots: "b" under "a" becomes
// "a.b". The position is the middle of the bounds in canvas units, the same units a pointer step
// takes, so it can be copied into a "click".
void listNamed(const engine::Node& node, const std::string& path, const engine::Node* canvas,
               json& out) {
  for (const auto& child : node.children()) {
    if (child->name.empty()) continue;  // no path goes through it
    const std::string childPath = path.empty() ? child->name : path + "." + child->name;
    const engine::Rect r = child->bounds(canvas);
    // Hundredths: a rounding error of the window's scale is no news.
    auto hundredths = [](double v) { return std::round(v * 100) / 100; };
    out.push_back({{"path", childPath},
                   {"at", {hundredths(r.x + r.width / 2), hundredths(r.y + r.height / 2)}}});
    listNamed(*child, childPath, canvas, out);
  }
}

}  // namespace

// The starting node itself is not listed, only what is under it. An unknown path gives an empty
// list here; runStep checks the path first so that a scenario gets an error instead.
json namedNodes(const ScenarioTarget& target, const std::string& from) {
  const engine::Node* node =
      from.empty() ? &target.runtime.stage() : target.runtime.stage().find(from).get();
  json nodes = json::array();
  if (node) listNamed(*node, from, canvasOf(target), nodes);
  return nodes;
}

std::optional<Scenario> parseScenario(const std::string& text, std::string& error) {
  // Deeper than any scenario needs, and shallow enough to never exhaust the stack.
  constexpr int kMaxScenarioDepth = 32;
  if (engine::nestsDeeperThan(text, kMaxScenarioDepth)) {
    error = "scenario nests deeper than " + std::to_string(kMaxScenarioDepth) + " levels";
    return std::nullopt;
  }
  // With exceptions off, bad JSON comes back as a discarded value, which has to be ruled out
  // before the document is used.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "scenario is not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
    error = "scenario must be an object with a \"steps\" list";
    return std::nullopt;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key != "seed" && key != "steps") {
      error = "scenario has an unknown field \"" + key + "\"";
      return std::nullopt;
    }
  }
  Scenario scenario;
  if (doc.contains("seed")) {
    if (!doc["seed"].is_number_unsigned()) {
      error = "scenario seed must be a whole number, 0 or more";
      return std::nullopt;
    }
    // The seed is only stored: runScenario does not read it, so applying it is up to the caller.
    scenario.seed = doc["seed"].get<std::uint64_t>();
  }
  const auto& steps = doc["steps"];
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const json& s = steps[i];
    // Refusing an empty object here also guarantees that begin() below has an element to point at.
    if (!s.is_object() || s.size() != 1) {
      error = describe(i, s) + ": each step is an object with exactly one key";
      return std::nullopt;
    }
    const auto& key = s.begin().key();
    const KindName* kind = nullptr;
    for (const auto& k : kKinds)
      if (key == k.key) kind = &k;
    if (!kind) {
      error = describe(i, s) + ": unknown step \"" + key + "\"";
      return std::nullopt;
    }
    Step step{kind->kind};
    // The original JSON stays with the step because runScenario quotes it when the step fails.
    step.source = s;
    if (auto complaint = readStep(s.begin().value(), step); !complaint.empty()) {
      error = describe(i, s) + ": \"" + key + "\" " + complaint;
      return std::nullopt;
    }
    scenario.steps.push_back(std::move(step));
  }
  return scenario;
}

nlohmann::json frameTimeSummary(std::vector<double> frameMs) {
  // No frames gives an empty object, which adds no fields when merged into a result line. Rank 1
  // below is the largest time.
  if (frameMs.empty()) return json::object();
  return {{"p50_ms", engine::nearestRank(frameMs, 0.5)},
          {"p99_ms", engine::nearestRank(frameMs, 0.99)},
          {"max_ms", engine::nearestRank(frameMs, 1)}};
}

namespace {

// Waits play display frames, as the desktop loop does.
constexpr std::int64_t kDisplayFrameUs = 1000000 / 60;

// Declared ahead because runMonkey and runStep call each other. The calls nest only once, since
// Monkey::next does not return a monkey step.
bool runStep(const Step& step, ScenarioTarget& target, std::ostream& out, std::string& error);

// The monkey's steps, each played as if the scenario had it. A failing one is
// named with its number, so a run can be cut short where it went wrong.
bool runMonkey(const MonkeyRun& run, ScenarioTarget& target, std::ostream& out,
               std::string& error) {
  std::ofstream log;
  if (!run.log.empty()) {
    // Opened for appending, so several monkey steps can share one log and earlier runs stay in it.
    log.open(run.log, std::ios::app);
    if (!log) {
      error = "cannot write '" + run.log + "'";
      return false;
    }
  }
  Monkey monkey(run, target);
  for (std::int64_t n = 1; n <= run.steps; ++n) {
    // Each step is chosen only after the one before has been played, because Monkey picks its
    // targets from the stage as it stands. Drawing them all beforehand would aim at nodes that may
    // have gone.
    const Step step = monkey.next();
    // Written before it is played: after a crash the log ends with the culprit.
    if (log) log << step.source.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    if (!runStep(step, target, out, error)) {
      error = "monkey step " + std::to_string(n) + " " +
              step.source.dump(-1, ' ', false, json::error_handler_t::replace) + ": " + error;
      return false;
    }
  }
  return true;
}

// Plays one step; false with `error` saying why it cannot.
bool runStep(const Step& step, ScenarioTarget& target, std::ostream& out, std::string& error) {
  engine::Stage& stage = target.runtime.stage();
  engine::Clock& clock = target.runtime.clock();
  // Finds the stage point for a pointer step. step.at is in canvas units and is converted; a
  // node's bounds are asked for without a canvas, and their middle is used as a stage point
  // directly.
  auto pointAt = [&](engine::Point& p) {
    if (step.at) {
      p = canvasToStage(target, *step.at);
      return true;
    }
    auto node = stage.find(step.text);
    if (!node) {
      error = "no node at \"" + step.text + "\"";
      return false;
    }
    const engine::Rect r = node->bounds(nullptr);
    p = {r.x + r.width / 2, r.y + r.height / 2};
    return true;
  };
  engine::Point p;
  switch (step.kind) {
    case Kind::Wait: {
      // The end is fixed once and the last step is cut to fit, so the wait is exact. For 50 ms,
      // that is three steps of 16666 µs and one of 2 µs. A wait of 0 runs no step at all.
      const std::int64_t end = clock.nowUs() + std::llround(step.waitMs * 1000);
      while (clock.nowUs() < end)
        target.runtime.step(std::min(end - clock.nowUs(), kDisplayFrameUs));
      break;
    }
    case Kind::Down:
      if (!pointAt(p)) return false;
      stage.pointerMove(p);
      stage.pointerDown(p);
      break;
    case Kind::Up:
      if (!pointAt(p)) return false;
      stage.pointerMove(p);
      stage.pointerUp(p);
      break;
    case Kind::Move:
      if (!pointAt(p)) return false;
      stage.pointerMove(p);
      break;
    case Kind::Click:
      if (!pointAt(p)) return false;
      // The pointer arrives before it presses, as a real one would. The clock does not move
      // between press and release; a scenario that needs a held press uses "down", "wait" and
      // "up".
      stage.pointerMove(p);
      stage.pointerDown(p);
      stage.pointerUp(p);
      break;
    case Kind::Type:
      stage.textInput(step.text);
      break;
    case Kind::Key:
      stage.keyDown(step.text);
      break;
    case Kind::Screenshot: {
      std::string why;
      // A missing hook and a hook that fails without a reason both end in the general message;
      // otherwise the hook's own words are kept.
      if (!target.screenshot || !target.screenshot(step.text, why)) {
        error = why.empty() ? "screenshots need the renderer" : why;
        return false;
      }
      break;
    }
    case Kind::Dump:
      out << target.runtime.dump(step.text).dump(-1, ' ', false, json::error_handler_t::replace)
          << '\n'
          << std::flush;
      break;
    case Kind::Tree:
      if (!step.text.empty() && !target.runtime.stage().find(step.text)) {
        error = "no node at \"" + step.text + "\"";
        return false;
      }
      out << json{{"tree", step.text}, {"nodes", namedNodes(target, step.text)}}.dump(
                 -1, ' ', false, json::error_handler_t::replace)
          << '\n'
          << std::flush;
      break;
    case Kind::Frames:
    case Kind::Yardstick: {
      const bool yardstick = step.kind == Kind::Yardstick;
      std::vector<double> frameMs;
      frameMs.reserve(static_cast<std::size_t>(step.frames));
      engine::FrameStats stats;
      auto printStats = [&](const std::optional<engine::FrameStats::Summary>& summary) {
        if (summary && target.statsOut) *target.statsOut << "pomvale: " << summary->line() << '\n';
      };
      // Frame times are real time from the steady clock, while the game still advances by its
      // fixed frame on its own clock.
      const auto stepStart = std::chrono::steady_clock::now();
      auto msSinceStepStart = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                         stepStart)
            .count();
      };
      double drawCalls = 0, overdraw = 0;
      int drawn = 0;
      std::string why;
      for (int f = 0; f < step.frames; ++f) {
        // Taken before the game's step, so a "frames" time covers both the game's work and the
        // drawing, and a "yardstick" time the drawing alone.
        const double startMs = msSinceStepStart();
        // The yardstick's quad stands still: the game waits meanwhile.
        if (!yardstick) target.runtime.step(kDisplayFrameUs);
        if (!target.drawFrame || !target.drawFrame(yardstick, why)) {
          error = why.empty() ? "timed frames need the renderer" : why;
          return false;
        }
        frameMs.push_back(msSinceStepStart() - startMs);
        const engine::RenderStats rendered =
            target.renderStats ? target.renderStats() : engine::RenderStats{};
        // An unchanged frame still counts in the frame times above, but not in the draw call and
        // overdraw means.
        if (!rendered.unchanged) {
          ++drawn;
          drawCalls += rendered.drawCalls;
          overdraw += rendered.overdraw();
        }
        if (target.statsOut) printStats(stats.add({startMs, frameMs.back(), rendered}));
      }
      // Prints what the collector still holds after the last frame, if it gives a summary.
      printStats(stats.finish());
      json line = {{yardstick ? "yardstick" : "frames", step.frames}, {"time_ms", clock.nowMs()}};
      // The times are moved out here, so frameMs must not be read after this line.
      line.update(frameTimeSummary(std::move(frameMs)));
      // Means over the frames drawn (a frame that would show what the last
      // one showed is not), to a tenth: what a frame asks of the GPU.
      const auto tenths = [&](double sum) { return drawn ? std::round(sum / drawn * 10) / 10 : 0; };
      // With 7 draw calls over 3 drawn frames, the mean 2.33 is written as 2.3. When nothing was
      // drawn, both means are 0 rather than a division by zero.
      line["drawn"] = drawn;
      line["draw_calls"] = tenths(drawCalls);
      line["overdraw"] = tenths(overdraw);
      out << line.dump() << '\n' << std::flush;
      break;
    }
    case Kind::Kill:
      // Lines still held in the buffer would be lost with the process, so they are pushed out
      // first.
      out.flush();
      // As a crash would: no destructor, no flush, no exit handler runs.
      std::raise(SIGKILL);
      // Reached only if raise returns, and keeps control from running on into the monkey case. 137
      // is 128 + 9, the status a shell gives for a process ended by SIGKILL.
      std::_Exit(137);
    case Kind::Monkey:
      return runMonkey(step.monkey, target, out, error);
  }
  return true;
}

}  // namespace

// Returns 0 when every step has played, also for an empty list, and 2 at the first that fails.
// Output from earlier steps stays written.
int runScenario(const Scenario& scenario, ScenarioTarget& target, std::ostream& out,
                std::string& error) {
  for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    if (!runStep(step, target, out, error)) {
      // The step's place goes in front of what runStep said, so a monkey failure reads from the
      // outside in: scenario step, monkey step, cause.
      error = describe(i, step.source) + ": " + error;
      return 2;
    }
  }
  return 0;
}

}  // namespace app
