/*
 * Moves one pupil in one of two ways: tweens carry it to a fixed place, while a frame callback
 * writes its position directly when it circles. toMove ends both before it starts another look, so
 * they do not write x and y at the same time. The lid has its own tweens and keeps them when the
 * pupil stops. A missing eye or lid part is skipped.
 */
#include "game/veiw/AnimalEyeAlone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/veiw/AloneAnimal.h"

namespace game {

namespace {
engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}
constexpr double kDegrees = std::numbers::pi / 180;
// Where the pupils meet when the animal looks at its nose.
constexpr double kNoseAngleRight = 135, kNoseAngleLeft = 25;
// The right pupil turns clockwise on screen, the left one the other way.
constexpr double kCircleStepRight = 5, kCircleStepLeft = -6;
}  // namespace

AnimalEyeAlone::AnimalEyeAlone(std::shared_ptr<engine::Node> eye, std::shared_ptr<engine::Node> lid,
                               std::string side)
    : eye_(std::move(eye)), side_(std::move(side)) {
  if (eye_) apple_ = eye_->find("apple");
  if (lid) lidIns_ = lid->find("ins");
  if (lidIns_) tweens().add(lidIns_, {{"y", LID_OPEN}}, {.time = 0.5});
}

AnimalEyeAlone::~AnimalEyeAlone() {
  // The frame callback holds this object, so it has to end with it.
  if (engine::Context::exists()) toDelete();
}

void AnimalEyeAlone::stopPupil() {
  circling_.reset();
  if (apple_) tweens().removeTweens(apple_);
}

void AnimalEyeAlone::toDelete() {
  stopPupil();
  if (lidIns_) tweens().removeTweens(lidIns_);
}

void AnimalEyeAlone::toMove(int mode) {
  stopPupil();
  if (!apple_) return;
  if (mode == AloneAnimal::LOOK_TO_PLACE) {
    tweens().add(apple_, {{"x", 0}, {"y", 0}}, {.time = 1, .transition = engine::Ease::OutCirc});
    if (lidIns_) tweens().add(lidIns_, {{"y", LID_OPEN}}, {.time = 0.1});
  } else if (mode == AloneAnimal::LOOK_TO_NOSE) {
    // With a radius of 14, the right pupil's 135 degrees give about (-9.9, 9.9) and the left one's
    // 25 about (12.7, 5.9).
    const double a = (isRight() ? kNoseAngleRight : kNoseAngleLeft) * kDegrees;
    tweens().add(apple_, {{"x", RADIUS * std::cos(a)}, {"y", RADIUS * std::sin(a)}},
                 {.time = 1, .transition = engine::Ease::OutCirc});
  } else if (mode == AloneAnimal::LOOK_TO_MAD_MOVING) {
    angle_ = 0;
    angleStep_ = isRight() ? kCircleStepRight : kCircleStepLeft;
    // Starting from the present distance lets the circle widen by 1 a tick instead of jumping to
    // 14.
    radius_ = std::hypot(apple_->x, apple_->y);
    if (lidIns_) tweens().add(lidIns_, {{"y", LID_HALF_CLOSED}}, {.time = 0.3});
    circling_ = engine::Context::current().clock().onFrame([this] { circle(); });
  }
}

void AnimalEyeAlone::circle() {
  radius_ = std::min(radius_ + 1, RADIUS);
  angle_ += angleStep_;
  apple_->x = radius_ * std::cos(angle_ * kDegrees);
  apple_->y = radius_ * std::sin(angle_ * kDegrees);
}

}  // namespace game
