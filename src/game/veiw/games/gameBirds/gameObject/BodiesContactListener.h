#pragma once

#include <box2d/box2d.h>

namespace game {

// Marks the hits of each solved contact on the bodies' records, with the
// contact's strongest normal impulse; the play screen plays their sounds after
// the step.
class BodiesContactListener : public b2ContactListener {
 public:
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
};

}  // namespace game
