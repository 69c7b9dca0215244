#pragma once

#include <any>
#include <string>
#include <utility>

#include "engine/events/event.h"

namespace game {

// What the level manager tells about its table.
class ManagerEvent : public engine::Event {
 public:
  static constexpr const char* LOAD_COMPLETE = "loadComplete";
  static constexpr const char* LOAD_PROGRESS = "loadProgress";

  explicit ManagerEvent(std::string type, std::any data = {})
      : engine::Event(std::move(type), false), data(std::move(data)) {}
  std::any data;
};

}  // namespace game
