#pragma once

#include "engine/display/node.h"

namespace game {

// The healing figures and the lemur's play figure stand on the animal's usual
// figure (`body.ins.stand`) and wear their own rigged head and dirt spots on
// top: the usual figure's head and spots must not show beneath them.
inline void hideStandingFigureRig(engine::Node& clip) {
  static constexpr const char* kHidden[] = {
      "body.ins.stand.head", "body.ins.stand.body.ins.d1", "body.ins.stand.body.ins.d2",
      "body.ins.stand.body.ins.d3", "body.ins.stand.body.ins.d4"};
  for (const char* path : kHidden)
    if (auto part = clip.find(path)) part->visible = false;
}

}  // namespace game
