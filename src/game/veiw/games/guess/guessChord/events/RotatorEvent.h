#pragma once

#include <memory>
#include <string>

#include "engine/events/event.h"
#include "game/veiw/games/guess/guessChord/model/RotatorSettObj.h"

namespace game {

// What a card (or its face) tells the board; a copy carries the same record.
class RotatorEvent : public engine::Event {
 public:
  static constexpr const char* ROTATION_CREATE_COMPLETE = "rotation_create_complete";
  static constexpr const char* ROTATION_HALF_COMPLETE = "rotation_half_complete";
  static constexpr const char* ROTATION_COMPLETE = "rotation_complete";
  static constexpr const char* ROTATION_BACK_HALF_COMPLETE = "rotation_back_half_complete";
  static constexpr const char* ROTATION_BACK_COMPLETE = "rotation_back_complete";
  static constexpr const char* SIDE_ONE_COMPLETE = "side_one_complete";
  // Nothing sends it; the board still listens for it.
  static constexpr const char* DELETE_VIZ_COMPLETE = "delete_viz_complete";

  RotatorEvent(std::string type, std::shared_ptr<RotatorSettObj> settObj, bool bubbles = false,
               bool cancelable = false)
      : engine::Event(std::move(type), bubbles),
        settObj(std::move(settObj)),
        cancelable_(cancelable) {}
  bool cancelable() const { return cancelable_; }

  std::shared_ptr<RotatorSettObj> settObj;  // null for the face's own report

 private:
  bool cancelable_;
};

}  // namespace game
