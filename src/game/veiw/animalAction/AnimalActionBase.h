#pragma once

#include "engine/display/node.h"

namespace game {

// The action layer that lies above the animal figure in the care scene: the
// food wheel while eating, the brush while showering, the falling shapes while
// playing. The roster builds one with every figure and removes it with it.
// This base is the empty layer of the poses that have none: all three steps do
// nothing.
class AnimalActionBase : public engine::Node {
 public:
  AnimalActionBase() = default;
  // Builds the layer and starts it.
  virtual void toCreate() {}
  // Starts fading out; reports nothing (the figure's exit decides the swap).
  virtual void toDeleteViz() {}
  // Ends every listener, timer, tween and frame handler and removes the children.
  virtual void toDelete() {}
};

}  // namespace game
