// The web entry. Nothing runs when the module loads: the page (web/index.html)
// calls `pomvale_run` when it is the top-level page, a host page calls it when
// it wants the game to start. Results go back to JS as JSON text that stays
// valid until the next call.
#include <emscripten/emscripten.h>

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app/web/scenario_page.h"
#include "app/web/web_game.h"
#include "engine/display/text_field.h"
#include "engine/render/font.h"

namespace {

std::unique_ptr<app::web::WebGame> game;
std::string answer;

const char* reply(const nlohmann::json& value) {
  answer = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}

// Every world of the page (the live game, each scenario) lays text out with the
// font it is drawn with, from the first call on.
bool measureWithFont() {
  static bool installed = false;
  if (installed) return true;
  try {
    engine::TextField::setMeasurer(std::make_shared<engine::render::FreeTypeMeasurer>(
        std::make_shared<engine::render::FontLibrary>()));
    installed = true;
  } catch (const std::exception& e) {
    std::cerr << "pomvale: " << e.what() << '\n';
  }
  return installed;
}

}  // namespace

extern "C" {

// Starts the game in the page's #canvas. 0 when it runs (or already ran), 1 when
// it cannot start (the reason is on the console).
EMSCRIPTEN_KEEPALIVE int pomvale_run() {
  if (game) return 0;
  if (!measureWithFont()) return 1;
  try {
    game = std::make_unique<app::web::WebGame>("#canvas");
  } catch (const std::exception& e) {
    std::cerr << "pomvale: the game cannot start: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE int pomvale_started() {
  return game ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* pomvale_scenario(const char* text) {
  if (!measureWithFont())
    return reply({{"status", 2}, {"error", "the font cannot be loaded"}, {"output", ""}});
  try {
    return reply(app::web::runScenarioInPage(text));
  } catch (const std::exception& e) {
    return reply({{"status", 2}, {"error", e.what()}, {"output", ""}});
  }
}

// The live game's dump (null before run).
EMSCRIPTEN_KEEPALIVE const char* pomvale_model() {
  return reply(game ? game->model() : nlohmann::json());
}

EMSCRIPTEN_KEEPALIVE const char* pomvale_stats() {
  return reply(game ? game->stats() : nlohmann::json());
}

}  // extern "C"
