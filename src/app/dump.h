#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Context;
class StoreRegistry;
}  // namespace engine

namespace app {

// {"dump": LABEL, "time_ms": ..., "stores": {NAME: {KEY: VALUE}}, "model": {...}}:
// every open store's current values (flushed or not) and what the game shows
// of itself.
nlohmann::json makeDump(const std::string& label, engine::Context& context,
                        const engine::StoreRegistry& stores);

}  // namespace app
