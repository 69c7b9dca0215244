#include "app/web/scenario_page.h"

#include <sstream>

#include "app/scenario.h"
#include "app/web/entry.h"

namespace app::web {

nlohmann::json runScenarioInPage(const std::string& text) {
  auto refuse = [](const std::string& error) {
    return nlohmann::json{{"status", 2}, {"error", error}, {"output", ""}};
  };
  std::string error;
  const auto scenario = parseScenario(text, error);
  if (!scenario) return refuse(error);
  for (std::size_t i = 0; i < scenario->steps.size(); ++i) {
    const auto kind = scenario->steps[i].kind;
    if (kind == Step::Kind::Kill || kind == Step::Kind::Screenshot)
      return refuse("scenario step " + std::to_string(i + 1) +
                    ": the page cannot end its process or write files; run this step with the "
                    "desktop binary");
  }

  std::ostringstream out;
  int status = 0;
  {
    Runtime runtime(Options{}, kDesignWidth, kDesignHeight, scenarioServices());
    if (scenario->seed) runtime.context().random().reseed(*scenario->seed);
    createEntry(runtime, /*topLevel=*/true);
    ScenarioTarget target{runtime.stage(),
                          runtime.clock(),
                          [&](const std::string& label) { return runtime.dump(label); },
                          nullptr,
                          nullptr,
                          "pomvale.mainCont"};
    status = runScenario(*scenario, target, out, error);
  }
  return {{"status", status}, {"error", status ? error : ""}, {"output", out.str()}};
}

}  // namespace app::web
