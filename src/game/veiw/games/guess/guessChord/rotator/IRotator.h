#pragma once

namespace game {

// What the board asks of every card.
class IRotator {
 public:
  virtual ~IRotator() = default;
  virtual void toCreate() = 0;
  virtual void toDelete() = 0;
  // True turns the back up, false turns the face up again.
  virtual void toRotate(bool open) = 0;
  virtual void toFinalViz(bool final = true) = 0;
};

}  // namespace game
