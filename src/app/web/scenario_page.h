#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace app::web {

// Runs a scenario (the JSON of the desktop runner) in a world of its own: a
// virtual clock, stores in memory that start empty, sounds on the game clock,
// the game on a design size stage. Returns {"status": 0 or 2, "error": TEXT,
// "output": TEXT}, where output holds the dump lines exactly as the desktop
// binary prints them. Steps that need a process or files of their own (kill,
// screenshot) are refused. The game keeps one model per process, so the page
// runs scenarios only while its own game is not running (web_main.cpp).
nlohmann::json runScenarioInPage(const std::string& text);

}  // namespace app::web
