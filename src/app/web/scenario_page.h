#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace app::web {

// How the page plays a scenario, as the desktop's `--headless --web-entry`
// options say it: {"window": "1280x800"} (default 1600x901) and
// {"dataDir": NAME}, the saves' place: the page's localStorage under
// "pomvale:NAME/", so a second run or a reloaded page sees what a run
// flushed. Without dataDir the saves live in memory and start empty.
struct ScenarioOptions {
  int windowWidth = 0, windowHeight = 0;
  std::string dataDir;
  bool inMemory() const { return dataDir.empty(); }
};

// Reads the options' JSON; on a mistake returns false and says what is wrong.
bool parseScenarioOptions(const std::string& text, ScenarioOptions& options, std::string& error);

// Runs a scenario (the JSON of the desktop runner) in a world of its own: a
// virtual clock, sounds on the game clock, the game on a stage of the
// window's size. Returns {"status": 0, 2 or 137, "error": TEXT, "output":
// TEXT}, where output holds the dump lines exactly as the desktop binary
// prints them. A kill step ends the run there as the desktop's does: status
// 137, nothing more saved, and the world is left as it was, never cleanly
// closed, so the page must be reloaded before it plays again (index.html does
// it). Screenshots are refused: the browser draws the art in its own time,
// which a scenario's single run does not wait for. The game keeps one model
// per process, so the page runs scenarios only while its own game is not
// running (web_main.cpp).
nlohmann::json runScenarioInPage(const std::string& text, const ScenarioOptions& options);

}  // namespace app::web
