/*
 * Copies store values, clock time and the inspector's snapshot into one JSON value, which later
 * play does not alter.
 */
#include "app/dump.h"

#include "engine/core/context.h"
#include "engine/store/local_store.h"

namespace app {

nlohmann::json makeDump(const std::string& label, engine::Context& context,
                        const engine::StoreRegistry& stores) {
  nlohmann::json storesJson = nlohmann::json::object();
  for (const auto& [name, store] : stores.stores()) {
    // Starting from an object makes a store without values appear as {} rather than null.
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : store->values()) values[key] = value;
    storesJson[name] = std::move(values);
  }
  return {{"dump", label},
          {"time_ms", context.clock().nowMs()},
          {"stores", std::move(storesJson)},
          {"model", context.inspector().snapshot()}};
}

}  // namespace app
