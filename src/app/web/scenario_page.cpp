#include "app/web/scenario_page.h"

#include <memory>
#include <sstream>

#include "app/dump.h"
#include "app/scenario.h"
#include "app/web/entry.h"
#include "engine/core/context.h"
#include "engine/display/stage.h"
#include "engine/store/local_store.h"
#include "engine/store/memory_backend.h"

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

  engine::Context context;
  if (scenario->seed) context.random().reseed(*scenario->seed);
  engine::StoreRegistry stores(
      engine::memoryBackendFactory(std::make_shared<engine::MemoryStorage>()));
  context.setStores(&stores);
  auto stage = std::make_shared<engine::Stage>(context.clock(), kDesignWidth, kDesignHeight);
  context.setStage(stage.get());
  stage->addChild(createEntry(stores));

  auto dump = [&](const std::string& label) { return makeDump(label, context, stores); };
  ScenarioTarget target{*stage, context.clock(), dump, nullptr};
  std::ostringstream out;
  const int status = runScenario(*scenario, target, out, error);
  stage->removeChildren();
  context.setStage(nullptr);
  context.setStores(nullptr);
  return {{"status", status}, {"error", status ? error : ""}, {"output", out.str()}};
}

}  // namespace app::web
