// The web entry. Nothing runs when the module loads: the page (web/index.html)
// calls `pomvale_run` when it is the top-level page, and a host page's run()
// calls it when the host wants the game to start. Results go back to JS as
// JSON text that stays valid until the next call.
#include <emscripten/emscripten.h>

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app/web/scenario_page.h"
#include "app/web/web_game.h"

namespace {

std::unique_ptr<app::web::WebGame> live;
// A scenario's kill left its world behind, as a killed process leaves its
// files: nothing more may play in this page.
bool killed = false;
std::string answer;

const char* reply(const nlohmann::json& value) {
  answer = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}

app::web::PageOptions pageOptions(const char* text) {
  app::web::PageOptions options;
  const auto json = nlohmann::json::parse(text ? text : "", nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return options;
  options.topLevel = json.value("topLevel", true);
  if (const auto seed = json.find("seed"); seed != json.end() && seed->is_number_unsigned())
    options.seed = seed->get<std::uint64_t>();
  options.filesDir = json.value("filesDir", std::string());
  options.miniGame = json.value("miniGame", std::string());
  if (const auto hold = json.find("holdAtMs"); hold != json.end() && hold->is_number_unsigned())
    options.holdAtMs = hold->get<std::int64_t>();
  return options;
}

}  // namespace

extern "C" {

// Starts the game in the page's #canvas, with the page's options as JSON
// ({"topLevel", "seed", "filesDir", "holdAtMs", "miniGame"}). The top-level game starts by itself; a
// game in a host page starts because its host asked. 0 when it runs (or
// already ran), 1 when it cannot start (the reason is on the console).
EMSCRIPTEN_KEEPALIVE int pomvale_run(const char* options) {
  if (killed) {
    std::cerr << "pomvale: a kill step ended this page's game; reload the page\n";
    return 1;
  }
  try {
    if (!live) {
      const auto page = pageOptions(options);
      live = std::make_unique<app::web::WebGame>("#canvas", page);
    }
    live->run();
  } catch (const std::exception& e) {
    std::cerr << "pomvale: the game cannot start: " << e.what() << '\n';
    live.reset();
    return 1;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE int pomvale_started() {
  return live && live->started() ? 1 : 0;
}

// Plays a scenario with its options (see scenario_page.h), both as JSON.
EMSCRIPTEN_KEEPALIVE const char* pomvale_scenario(const char* text, const char* optionsText) {
  auto refuse = [](const std::string& error) {
    return reply({{"status", 2}, {"error", error}, {"output", ""}});
  };
  if (live)
    return refuse(
        "the game is running in this page; scenarios play in a page whose game has not started "
        "(host.html before its start button)");
  if (killed) return refuse("a kill step ended this page's game; reload the page");
  try {
    app::web::ScenarioOptions options;
    std::string error;
    if (!app::web::parseScenarioOptions(optionsText ? optionsText : "", options, error))
      return refuse(error);
    const auto result = app::web::runScenarioInPage(text ? text : "", options);
    killed = result.value("status", 0) == 137;
    return reply(result);
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
}

// The live game's dump (null before run).
EMSCRIPTEN_KEEPALIVE const char* pomvale_model() {
  return reply(live ? live->model() : nlohmann::json());
}

EMSCRIPTEN_KEEPALIVE const char* pomvale_stats() {
  return reply(live ? live->stats() : nlohmann::json());
}

// The live game's node at a name path, placed in the page (null: none, or before run).
EMSCRIPTEN_KEEPALIVE const char* pomvale_locate(const char* path) {
  return reply(live ? live->locate(path ? path : "") : nlohmann::json());
}

}  // extern "C"
