/*
 * Switches the head between its faces and runs the chewing loop by hand: toEat sets the frame
 * range and starts a frame callback, chew counts ticks and steps the clip, and after the last loop
 * the face goes back to frame 1 and the eyes to their resting place. The nod is a separate tween
 * and does not affect the count.
 */
#include "game/veiw/AnimalHead.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/PomvaleModel.h"
#include "game/veiw/AloneAnimal.h"
#include "game/veiw/AnimalEyes.h"

namespace game {

namespace {
engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}
}  // namespace

AnimalHead::AnimalHead(std::shared_ptr<engine::Clip> head) : head_(std::move(head)) {
  const AnimalStateObject* r = PomvaleModel::getInstance().currentRecord();
  if (r && r->CLEAN_BAR_VOLUME() == 0) toSick(true);
}

AnimalHead::~AnimalHead() {
  if (engine::Context::exists()) toDelete();
}

void AnimalHead::toSick(bool on) {
  if (!head_) return;
  if (on)
    head_->gotoAndStop("sick");
  else
    head_->gotoAndStop(1);
}

void AnimalHead::toEat() {
  if (!head_) return;
  counter_ = 0;
  loops_ = 0;
  head_->gotoAndStop("eat");
  firstFrame_ = head_->currentFrame();
  // The end frame is not shown: with "eat" at frame 10, frames 10 to 14 play and 15 wraps to 10.
  // At 3 ticks a frame, five loops take 75 ticks.
  endFrame_ = firstFrame_ + CHEW_FRAMES;
  // A draw of 0.25 gives 0.25 * 60 - 30 = -15 degrees.
  const double nod = engine::Context::current().random().next() * 2 * NOD_ANGLE - NOD_ANGLE;
  tweens().add(head_, {{"rotation", nod}},
               {.time = 0.3, .transition = engine::Ease::InCirc, .onComplete = [this] {
                  tweens().add(head_, {{"rotation", 0}},
                               {.time = 1.7, .transition = engine::Ease::OutElastic});
                }});
  chewing_ = engine::Context::current().clock().onFrame([this] { chew(); });
}

void AnimalHead::chew() {
  if (++counter_ < TICKS_PER_FRAME) return;
  int next = head_->currentFrame() + 1;
  if (next >= endFrame_) {
    next = firstFrame_;
    ++loops_;
  }
  head_->gotoAndStop(next);
  counter_ = 0;
  if (loops_ >= CHEW_LOOPS) {
    endChewing();
    if (auto& eyes = PomvaleModel::getInstance().animalEyes)
      eyes->lookAt(AloneAnimal::LOOK_TO_PLACE);
  }
}

void AnimalHead::endChewing() {
  chewing_.reset();
  head_->gotoAndStop(1);
}

void AnimalHead::toDelete() {
  chewing_.reset();
  if (head_) tweens().removeTweens(head_);
}

}  // namespace game
