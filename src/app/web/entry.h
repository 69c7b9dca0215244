#pragma once

#include <memory>
#include <string>

#include "app/runtime.h"
#include "game/Pomvale.h"

namespace app::web {

// The design canvas the game is drawn on, in units.
constexpr double kDesignWidth = 1600;
constexpr double kDesignHeight = 901;

// The services a world of the page stands on. The live game's: saves in
// localStorage, Web Audio, the video element, art drawn by the browser. A
// scenario's: saves in memory that start empty and sounds on the game clock,
// as in the desktop's headless runs, so both give the same dumps.
Runtime::Services liveServices();
Runtime::Services scenarioServices();

// The game's web entry on the runtime's stage, named as the desktop binary
// names it so scenarios find the same paths. This is the one place that says
// what the web build plays. `topLevel`: the game is the page itself and
// starts on its own; otherwise it waits for run().
std::shared_ptr<game::Pomvale> createEntry(Runtime& runtime, bool topLevel,
                                           std::string miniGame = {});

}  // namespace app::web
