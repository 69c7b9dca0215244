#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display/node.h"
#include "engine/display/shape.h"

namespace game {

// The pattern every screen of the zoo follows, small enough to copy: it fades
// its background in, then shows a button that bobs gently and reports once
// when pressed. Copy it into the folder of the new screen, rename it, and keep
// the shape: build in the constructor, own what runs, end it in toDelete.
class ScreenTemplate : public engine::Node {
 public:
  static constexpr double FADE_IN_TIME = 0.5;  // seconds
  static constexpr double BOB_HEIGHT = 6;      // design units, up and down

  // `done` is the report to the owner (the entry object's screenReady, say).
  explicit ScreenTemplate(std::function<void()> done);

  // What the design says ends with the screen; the engine's teardown that the
  // owner's tearDown runs afterwards catches anything left.
  void toDelete();

  bool buttonShown() const { return button_->visible; }

 private:
  void showButton();
  void press();

  std::function<void()> done_;
  std::shared_ptr<engine::Shape> background_;
  std::shared_ptr<engine::Shape> button_;
  bool reported_ = false;
};

}  // namespace game
