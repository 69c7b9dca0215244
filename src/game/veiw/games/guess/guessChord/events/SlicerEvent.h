#pragma once

#include <string>

#include "engine/events/event.h"

namespace game {

// What the card board tells its host.
class SlicerEvent : public engine::Event {
 public:
  // Every card has appeared; the board waits for the host to let input in.
  static constexpr const char* SLICER_CREATE_COMPLETE = "slicer_create_complete";

  explicit SlicerEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : engine::Event(std::move(type), bubbles), cancelable_(cancelable) {}
  bool cancelable() const { return cancelable_; }

 private:
  bool cancelable_;
};

}  // namespace game
