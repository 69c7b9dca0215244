/*
 * Builds a card from a face and a back, and takes it apart again at once or after a fade. The
 * board has to set x and y before toCreate, since the face receives the card's position there. The
 * card counts as created only when its face reports completion.
 */
#include "game/veiw/games/guess/guessChord/rotator/RotatorBase.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/NumberRules.h"
#include "game/veiw/games/guess/guessChord/events/RotatorEvent.h"
#include "game/veiw/games/guess/guessChord/rotator/SideTwoBase.h"
#include "game/veiw/games/guess/guessChord/rotator/sideOne/SideOneBitmMove.h"

namespace game {

RotatorBase::~RotatorBase() {
  stopMyTweens();
}

void RotatorBase::toCreate() {
  auto face = std::make_shared<SideOneBitmMove>(settObj_, toUint32(x), toUint32(y));
  face->name = "sideOne";
  sideOneReady_ = face->on(RotatorEvent::SIDE_ONE_COMPLETE, [this](engine::Event&) {
    const auto self = shared_from_this();  // a listener may let the card go
    dispatch(RotatorEvent(RotatorEvent::ROTATION_CREATE_COMPLETE, settObj_, true));
  });
  sideOne_ = face;
  sideOne_->toCreate();

  sideTwo_ = std::make_shared<SideTwoBase>(settObj_);
  sideTwo_->name = "sideTwo";
  sideTwo_->toCreate();

  // Shifts both sides by half the card, -50 for a width of 100, so the node's origin is the card's
  // centre and turns go about it.
  const double hx = -roundHalfUp(settObj_->rotatorWidth / 2.0);
  const double hy = -roundHalfUp(settObj_->rotatorHeight / 2.0);
  for (const auto& side : {sideOne_, sideTwo_}) {
    side->x = hx;
    side->y = hy;
    addChild(side);
  }
  sideTwo_->visible = false;
}

void RotatorBase::toDelete() {
  // Stopped before the sides go, so no turn or fade goes on acting on a dismantled card.
  stopMyTweens();
  sideOneReady_.reset();
  for (auto* side : {&sideOne_, &sideTwo_}) {
    if (!*side) continue;
    removeChild(side->get());
    (*side)->toDelete();
    side->reset();
  }
}

// When the fade ends only the two sides are released; the card itself stays in its parent as an
// empty node until the board is cleared.
void RotatorBase::toDeleteViz() {
  engine::Context::current().tweens().add(shared_from_this(), {{"alpha", 0}},
                                          {.time = DELETE_VIZ_TIME,
                                           .transition = engine::Ease::OutQuad,
                                           .onComplete = [this] { toDelete(); }});
}

}  // namespace game
