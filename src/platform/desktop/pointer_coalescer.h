#pragma once

#include <functional>
#include <optional>

#include "engine/core/geometry.h"

namespace platform {

// Pointer input of one frame's events on its way to the stage. A mouse moved
// across the window sends many moves a frame, each one a hit test of the
// whole tree; only the last one matters, so moves wait and only the latest is
// handed on, once the frame's events are read (flush). A press or release
// always sees the pointer where it is: the waiting move goes first.
class PointerCoalescer {
 public:
  // Where the pointer input goes. `fromMouse` tells a mouse's move (which
  // also sets the cursor) from a finger's.
  struct Target {
    std::function<void(engine::Point, bool fromMouse)> move;
    std::function<void(engine::Point)> down;
    std::function<void(engine::Point)> up;
  };

  explicit PointerCoalescer(Target target);

  // A move, kept until the next flush, press or release.
  void move(engine::Point p, bool fromMouse);
  // The waiting move, then the press or release.
  void down(engine::Point p);
  void up(engine::Point p);
  // Hands on the waiting move, if any: at the end of a frame's events, and
  // before any event that is not a move.
  void flush();

 private:
  struct Move {
    engine::Point at;
    bool fromMouse;
  };
  Target target_;
  std::optional<Move> waiting_;
};

}  // namespace platform
