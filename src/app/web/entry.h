#pragma once

#include <memory>

#include "engine/display/node.h"

namespace engine {
class StoreRegistry;
}

namespace app::web {

// The design canvas the game is drawn on, in units.
constexpr double kDesignWidth = 1600;
constexpr double kDesignHeight = 901;

// The top of the game's display tree, on the stage of the live page and of
// every scenario run in it. This is the one place that says what the web build
// plays: the demo scene for now, the game's `Pomvale` entry once it stands.
std::shared_ptr<engine::Node> createEntry(engine::StoreRegistry& stores);

}  // namespace app::web
