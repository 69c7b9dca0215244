#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"

namespace engine {

// What the game shows of itself in dumps: named providers of JSON values.
// A provider stays registered as long as its subscription lives.
class Inspector {
 public:
  using Provider = std::function<nlohmann::json()>;

  [[nodiscard]] Subscription add(const std::string& name, Provider provider) {
    providers_[name] = std::move(provider);
    return Subscription([this, name, alive = std::weak_ptr<int>(alive_)] {
      if (!alive.expired()) providers_.erase(name);
    });
  }

  nlohmann::json snapshot() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, provider] : providers_) out[name] = provider();
    return out;
  }

 private:
  std::map<std::string, Provider> providers_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
