#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace app::web {

// Runs a scenario (the JSON of the desktop runner) in a world of its own: a
// virtual clock, stores in memory that start empty, the same entry on a design
// size stage. The live game and its saves are left as they were. Returns
// {"status": 0 or 2, "error": TEXT, "output": TEXT}, where output holds the
// dump lines exactly as the desktop binary prints them. Steps that need a
// process or files of their own (kill, screenshot) are refused.
nlohmann::json runScenarioInPage(const std::string& text);

}  // namespace app::web
