/*
 * Turns Box2D's solved contacts into hit flags and intensities on the records of the two bodies.
 * PostSolve finds both records, takes the strongest impulse and marks one record according to the
 * pair of types.
 */
#include "game/veiw/games/gameBirds/gameObject/BodiesContactListener.h"

#include <algorithm>

#include "game/veiw/games/gameBirds/dataObject/PhysicsUserData.h"

namespace game {

namespace {

// The body's user data holds the record's address as an integer, so the record must live as long
// as its body can still touch something.
PhysicsUserData* recordOf(b2Fixture* fixture) {
  return reinterpret_cast<PhysicsUserData*>(fixture->GetBody()->GetUserData().pointer);
}

// The one of the pair of that type, or none.
PhysicsUserData* ofType(PhysicsUserData* a, PhysicsUserData* b, std::uint32_t type) {
  if (a->type == type) return a;
  if (b->type == type) return b;
  return nullptr;
}

// Either order matches, as a ball may arrive as fixture A or B.
bool pairOf(PhysicsUserData* a, PhysicsUserData* b, std::uint32_t one, std::uint32_t other) {
  return (a->type == one && b->type == other) || (a->type == other && b->type == one);
}

}  // namespace

void BodiesContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  PhysicsUserData* a = recordOf(contact->GetFixtureA());
  PhysicsUserData* b = recordOf(contact->GetFixtureB());
  if (!a || !b) return;
  double intensity = 0;
  // With impulses 3 and 5 at two contact points the intensity is 5; with no points it stays 0.
  for (int i = 0; i < impulse->count; ++i)
    intensity = std::max(intensity, static_cast<double>(impulse->normalImpulses[i]));

  using T = PhysicsUserData;
  if (pairOf(a, b, T::TYPE_BALL, T::TYPE_BOX)) {
    auto* ball = ofType(a, b, T::TYPE_BALL);
    ball->hittedBox = true;
    // A later contact of the same kind overwrites this value, even with a weaker one.
    ball->hitBoxIntensity = intensity;
    ball->hittedAnything = true;
  }
  // One sound for a pair of boxes.
  if (a->type == T::TYPE_BOX && b->type == T::TYPE_BOX && !b->hittedBox) {
    a->hittedBox = true;
    a->hitBoxIntensity = intensity;
  }
  if (pairOf(a, b, T::TYPE_BALL, T::TYPE_PLATFORM)) {
    auto* ball = ofType(a, b, T::TYPE_BALL);
    ball->hittedPlatform = true;
    ball->hitPlatformIntensity = intensity;
    ball->hittedAnything = true;
  }
  if (pairOf(a, b, T::TYPE_BOX, T::TYPE_PLATFORM)) {
    auto* box = ofType(a, b, T::TYPE_BOX);
    box->hittedPlatform = true;
    box->hitPlatformIntensity = intensity;
  }
}

}  // namespace game
