#pragma once

#include <memory>

#include "engine/display/clip.h"
#include "engine/display/node.h"

namespace game {

// The layer of the full-canvas screens (first screen, video, animal choice,
// map): its own child is the background clip stretched over the canvas, and
// the screens lie on it, below the care scene, the clock and every overlay.
class ScreenBase : public engine::Node {
 public:
  static constexpr const char* BACKGROUND_SYMBOL = "mainFonFirstPageMC";

  ScreenBase();
  const std::shared_ptr<engine::Clip>& background() const { return background_; }

 private:
  std::shared_ptr<engine::Clip> background_;
};

}  // namespace game
