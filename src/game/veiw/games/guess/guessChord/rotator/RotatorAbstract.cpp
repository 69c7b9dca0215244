/*
 * Drives a card's turn: toRotate starts one tween over three angles, turnUpdated swaps and shades
 * the sides on the way, and turnEnded records the resting state and reports it. The state is
 * written to the record shared with the board, which reads it to refuse presses. The sides come
 * from the subclass; while they are missing, hover and shading do nothing.
 */
#include "game/veiw/games/guess/guessChord/rotator/RotatorAbstract.h"

#include <cmath>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/veiw/games/guess/guessChord/events/RotatorEvent.h"

namespace game {

RotatorAbstract::RotatorAbstract(std::shared_ptr<RotatorSettObj> settObj)
    : settObj_(std::move(settObj)) {}

RotatorAbstract::~RotatorAbstract() = default;

void RotatorAbstract::stopMyTweens() {
  if (engine::Context::exists()) engine::Context::current().tweens().removeTweens(weak_from_this());
}

SideAbstract* RotatorAbstract::visibleSide() const {
  if (!sideOne_ || !sideTwo_) return nullptr;
  return sideOne_->visible ? sideOne_.get() : sideTwo_.get();
}

void RotatorAbstract::toMouseOver() {
  if (auto* side = visibleSide()) side->toLightDynamic(HOVER_ON);
}

void RotatorAbstract::toMouseOut() {
  if (auto* side = visibleSide()) side->toLightDynamic(HOVER_OFF);
}

void RotatorAbstract::toRotate(bool open) {
  // A turn still running would otherwise go on changing the same angles and report its own end.
  stopMyTweens();
  rotationDirect_ = open;
  settObj_->sost = RotatorSettObj::SOST_MOVE;
  engine::Context::current().tweens().add(shared_from_this(),
                                          {{"rotationY", open ? OPEN_ROTATION_Y : 0},
                                           {"rotationX", open ? OPEN_ROTATION_X : 0},
                                           {"rotation", open ? OPEN_ROTATION_Z : 0}},
                                          {.time = settObj_->rotationDuration,
                                           .transition = engine::Ease::InOutCubic,
                                           .onUpdate = [this] { turnUpdated(); },
                                           .onComplete = [this] { turnEnded(); }});
}

void RotatorAbstract::turnUpdated() {
  if (!sideOne_ || !sideTwo_) return;
  const auto self = shared_from_this();  // a listener may let the card go
  // Testing visibility as well as the angle makes the swap happen once per turn, even when a step
  // jumps past 90, say from 85 to 97.
  if (rotationDirect_ && rotationY >= SWAP_ANGLE && !sideTwo_->visible) {
    sideTwo_->visible = true;
    sideOne_->visible = false;
    dispatch(RotatorEvent(RotatorEvent::ROTATION_HALF_COMPLETE, settObj_, true));
  } else if (!rotationDirect_ && rotationY <= SWAP_ANGLE && !sideOne_->visible) {
    sideOne_->visible = true;
    sideTwo_->visible = false;
    dispatch(RotatorEvent(RotatorEvent::ROTATION_BACK_HALF_COMPLETE, settObj_, true));
  }
  // The report above may have torn the card down.
  if (!sideOne_ || !sideTwo_) return;
  // Each side's value shrinks to 0 as it comes to rest facing up. At 45 degrees the face gets -90
  // and the back 270; at 180 the back gets 0.
  sideOne_->toLightOrDark(static_cast<int>(std::trunc(-2 * rotationY)));
  sideTwo_->toLightOrDark(static_cast<int>(std::trunc(2 * (180 - rotationY))));
}

void RotatorAbstract::turnEnded() {
  const auto self = shared_from_this();  // a listener may let the card go
  // Written before the report, because the board may answer a mismatch by calling toRotate at
  // once, and a later write would overwrite the new moving state.
  settObj_->sost = rotationDirect_ ? RotatorSettObj::SOST_OPEN : RotatorSettObj::SOST_CLOSE;
  dispatch(RotatorEvent(
      rotationDirect_ ? RotatorEvent::ROTATION_COMPLETE : RotatorEvent::ROTATION_BACK_COMPLETE,
      settObj_, true));
}

}  // namespace game
