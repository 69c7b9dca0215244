/*
 * Checks the page's scenario options and plays a scenario from start to finish in one call. The
 * scenario is parsed, searched for steps the page refuses and cut at its first kill before a
 * Runtime is built, so a refusal costs no world. The run's output gathers in a string stream, and
 * refusals and results share one JSON shape.
 */
#include "app/web/scenario_page.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "app/scenario.h"
#include "app/web/entry.h"
#include "platform/web/web_store.h"

namespace app::web {

bool parseScenarioOptions(const std::string& text, ScenarioOptions& options, std::string& error) {
  // No text means no options: the defaults stay and this is not an error.
  if (text.empty()) return true;
  const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    error = "scenario options must be an object";
    return false;
  }
  for (const auto& [key, value] : json.items()) {
    if (key == "window") {
      int width = 0, height = 0;
      char tail = 0;
      const std::string size = value.is_string() ? value.get<std::string>() : "";
      // The extra %c catches leftovers: "1280x720" fills two fields and passes, "1280x720p" fills
      // three and is refused. A value that is not a string becomes "" and fails here too.
      if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 1 ||
          height < 1 || width > 16384 || height > 16384) {
        error = "window wants a size such as \"1280x720\"";
        return false;
      }
      options.windowWidth = width;
      options.windowHeight = height;
    } else if (key == "dataDir") {
      if (!value.is_string() || value.get<std::string>().empty()) {
        error = "dataDir wants a name";
        return false;
      }
      options.dataDir = value.get<std::string>();
    } else {
      error = "scenario options have an unknown field \"" + key + "\"";
      return false;
    }
  }
  return true;
}

nlohmann::json runScenarioInPage(const std::string& text, const ScenarioOptions& options) {
  auto refuse = [](const std::string& error) {
    return nlohmann::json{{"status", 2}, {"error", error}, {"output", ""}};
  };
  std::string error;
  auto scenario = parseScenario(text, error);
  if (!scenario) return refuse(error);
  // The steps up to a kill are played; the kill is the page's to do.
  bool killed = false;
  // Only steps before the first kill matter: click, kill, screenshot is cut to the click alone,
  // and the screenshot is not refused because the loop has ended.
  for (std::size_t i = 0; i < scenario->steps.size(); ++i) {
    const auto kind = scenario->steps[i].kind;
    if (kind == Step::Kind::Screenshot)
      return refuse("scenario step " + std::to_string(i + 1) +
                    ": the page cannot wait for the browser to draw the art of a screenshot; run "
                    "this step with the desktop binary");
    if (kind == Step::Kind::Kill && !killed) {
      scenario->steps.resize(i);
      killed = true;
      break;
    }
  }

  auto services = scenarioServices();
  if (!options.inMemory())
    services.stores = platform::web::localStorageBackendFactory("pomvale:" + options.dataDir + "/");
  // Zero stands for a size that was not given.
  const double width = options.windowWidth ? options.windowWidth : kDesignWidth;
  const double height = options.windowHeight ? options.windowHeight : kDesignHeight;
  auto runtime = std::make_unique<Runtime>(Options{}, width, height, services);
  // Reseeded before the entry is created, so any number drawn while the game is built already
  // comes from the scenario's seed.
  if (scenario->seed) runtime->context().random().reseed(*scenario->seed);
  createEntry(*runtime, /*topLevel=*/true);
  ScenarioTarget target{*runtime, nullptr, nullptr, "pomvale.mainCont"};
  std::ostringstream out;
  const int status = runScenario(*scenario, target, out, error);
  // A step that fails before the kill gives its own status, and the world is then closed normally
  // below.
  if (status == 0 && killed) {
    // As a killed process: no destructor runs, nothing is flushed on the way out.
    static_cast<void>(runtime.release());
    return {{"status", 137}, {"error", ""}, {"output", out.str()}};
  }
  runtime.reset();
  return {{"status", status}, {"error", status ? error : ""}, {"output", out.str()}};
}

}  // namespace app::web
