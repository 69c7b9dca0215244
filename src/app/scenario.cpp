#include "app/scenario.h"

#include "engine/store/store_backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>

#include "app/runtime.h"
#include "engine/display/stage.h"
#include "engine/time/clock.h"

namespace app {

namespace {

using Kind = Step::Kind;
using nlohmann::json;

struct KindName {
  const char* key;
  Kind kind;
};
constexpr KindName kKinds[] = {
    {"wait", Kind::Wait},
    {"down", Kind::Down},
    {"up", Kind::Up},
    {"move", Kind::Move},
    {"click", Kind::Click},
    {"type", Kind::Type},
    {"key", Kind::Key},
    {"screenshot", Kind::Screenshot},
    {"dump", Kind::Dump},
    {"tree", Kind::Tree},
    {"kill", Kind::Kill},
    {"frames", Kind::Frames},
    {"yardstick", Kind::Yardstick},
};

std::string describe(std::size_t index, const json& step) {
  return "scenario step " + std::to_string(index + 1) + " " +
         step.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Fills `step` from its one key and value; returns a complaint or "".
std::string readStep(const json& value, Step& step) {
  switch (step.kind) {
    case Kind::Wait:
      if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1e9)
        return "wants a number of milliseconds, 0 or more";
      step.waitMs = value.get<double>();
      return "";
    case Kind::Down:
    case Kind::Up:
    case Kind::Move:
    case Kind::Click:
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
  }
  return "is not understood";
}

// The design canvas, when the target names one and it is there.
const engine::Node* canvasOf(const ScenarioTarget& target) {
  return target.canvas.empty() ? nullptr : target.runtime.stage().find(target.canvas).get();
}

engine::Point canvasToStage(const ScenarioTarget& target, engine::Point p) {
  const auto* canvas = canvasOf(target);
  return canvas ? canvas->localToGlobal(p) : p;
}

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
    scenario.seed = doc["seed"].get<std::uint64_t>();
  }
  const auto& steps = doc["steps"];
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const json& s = steps[i];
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
  if (frameMs.empty()) return json::object();
  std::sort(frameMs.begin(), frameMs.end());
  // The nearest rank: the smallest time that many of the frames stay within.
  auto rank = [&](double share) {
    const auto index = static_cast<std::size_t>(std::ceil(share * frameMs.size())) - 1;
    return frameMs[std::min(index, frameMs.size() - 1)];
  };
  return {{"p50_ms", rank(0.5)}, {"p99_ms", rank(0.99)}, {"max_ms", frameMs.back()}};
}

int runScenario(const Scenario& scenario, ScenarioTarget& target, std::ostream& out,
                std::string& error) {
  // Waits play display frames, as the desktop loop does.
  constexpr std::int64_t kDisplayFrameUs = 1000000 / 60;
  engine::Stage& stage = target.runtime.stage();
  engine::Clock& clock = target.runtime.clock();
  for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    auto pointAt = [&](engine::Point& p) {
      if (step.at) {
        p = canvasToStage(target, *step.at);
        return true;
      }
      auto node = stage.find(step.text);
      if (!node) {
        error = describe(i, step.source) + ": no node at \"" + step.text + "\"";
        return false;
      }
      const engine::Rect r = node->bounds(nullptr);
      p = {r.x + r.width / 2, r.y + r.height / 2};
      return true;
    };
    engine::Point p;
    switch (step.kind) {
      case Kind::Wait: {
        const std::int64_t end = clock.nowUs() + std::llround(step.waitMs * 1000);
        while (clock.nowUs() < end)
          target.runtime.step(std::min(end - clock.nowUs(), kDisplayFrameUs));
        break;
      }
      case Kind::Down:
        if (!pointAt(p)) return 2;
        stage.pointerMove(p);
        stage.pointerDown(p);
        break;
      case Kind::Up:
        if (!pointAt(p)) return 2;
        stage.pointerMove(p);
        stage.pointerUp(p);
        break;
      case Kind::Move:
        if (!pointAt(p)) return 2;
        stage.pointerMove(p);
        break;
      case Kind::Click:
        if (!pointAt(p)) return 2;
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
        if (!target.screenshot || !target.screenshot(step.text, why)) {
          error = describe(i, step.source) + ": " +
                  (why.empty() ? "screenshots need the renderer" : why);
          return 2;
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
          error = describe(i, step.source) + ": no node at \"" + step.text + "\"";
          return 2;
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
        double drawCalls = 0, overdraw = 0;
        std::string why;
        for (int f = 0; f < step.frames; ++f) {
          const auto start = std::chrono::steady_clock::now();
          // The yardstick's quad stands still: the game waits meanwhile.
          if (!yardstick) target.runtime.step(kDisplayFrameUs);
          if (!target.drawFrame || !target.drawFrame(yardstick, why)) {
            error = describe(i, step.source) + ": " +
                    (why.empty() ? "timed frames need the renderer" : why);
            return 2;
          }
          frameMs.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
          if (target.frameStats) {
            const engine::RenderStats stats = target.frameStats();
            drawCalls += stats.drawCalls;
            overdraw += stats.overdraw();
          }
        }
        json line = {{yardstick ? "yardstick" : "frames", step.frames}, {"time_ms", clock.nowMs()}};
        line.update(frameTimeSummary(std::move(frameMs)));
        // Means over the frames, to a tenth: what a frame asks of the GPU.
        const auto tenths = [&](double sum) { return std::round(sum / step.frames * 10) / 10; };
        line["draw_calls"] = tenths(drawCalls);
        line["overdraw"] = tenths(overdraw);
        out << line.dump() << '\n' << std::flush;
        break;
      }
      case Kind::Kill:
        out.flush();
        // As a crash would: no destructor, no flush, no exit handler runs.
        std::raise(SIGKILL);
        std::_Exit(137);
    }
  }
  return 0;
}

}  // namespace app
