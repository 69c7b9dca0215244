// The game's entry point: the desktop window, or the headless runner that plays
// scenarios on the virtual clock.
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/demo_scene.h"
#include "app/dump.h"
#include "app/options.h"
#include "app/scenario.h"
#include "engine/core/context.h"
#include "engine/display/stage.h"
#include "engine/store/local_store.h"
#include "engine/store/sqlite_backend.h"

namespace {

int runHeadless(const app::Options& options) {
  engine::Context context;
  if (options.seed) context.random().reseed(*options.seed);
  engine::StoreRegistry stores(engine::sqliteBackendFactory(
      options.dataDir.empty() ? app::defaultDataDir() : options.dataDir));
  context.setStores(&stores);
  const double width = options.windowWidth ? options.windowWidth : 1600;
  const double height = options.windowHeight ? options.windowHeight : 901;
  auto stage = std::make_shared<engine::Stage>(context.clock(), width, height);
  context.setStage(stage.get());

  std::optional<app::Scenario> scenario;
  if (!options.script.empty()) {
    std::ifstream file(options.script, std::ios::binary);
    if (!file) {
      std::cerr << "pomvale: cannot read scenario '" << options.script << "'\n";
      return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    scenario = app::parseScenario(text.str(), error);
    if (!scenario) {
      std::cerr << "pomvale: " << options.script << ": " << error << '\n';
      return 2;
    }
    if (scenario->seed) context.random().reseed(*scenario->seed);
  }

  auto scene = app::DemoScene::create(stores.open(app::DemoScene::kStoreName));
  scene->name = "demo";
  stage->addChild(scene);

  auto dump = [&](const std::string& label) { return app::makeDump(label, context, stores); };
  int status = 0;
  if (scenario) {
    app::ScenarioTarget target{*stage, context.clock(), dump, nullptr};
    std::string error;
    status = app::runScenario(*scenario, target, std::cout, error);
    if (status != 0) std::cerr << "pomvale: " << options.script << ": " << error << '\n';
  }
  if (status == 0 && options.dumpAtExit) std::cout << dump("exit").dump() << '\n';
  stage->removeChildren();
  context.setStage(nullptr);
  context.setStores(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = app::parseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "pomvale: " << error << '\n' << app::usage();
    return 2;
  }
  if (options->headless) return runHeadless(*options);
  std::cerr << "pomvale: the desktop window is not available in this build; use --headless\n";
  return 2;
}
