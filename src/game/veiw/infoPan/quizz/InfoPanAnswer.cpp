/*
 * Handles one answer row of the quiz, from press to exit. A press sinks the text and shows the
 * shadow, leaving the row undoes that, and a click shows the right or wrong mark and calls
 * wasAnswer on the quiz. The quiz then disables its rows, slides them out with toUnplace and later
 * calls toDelete.
 */
#include "game/veiw/infoPan/quizz/InfoPanAnswer.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/GameAssets.h"
#include "game/veiw/infoPan/quizz/InfoPanQuestions.h"

namespace game {

InfoPanAnswer::InfoPanAnswer(InfoPanQuestions& prevObj, InfoPanAnswerSettObj obj)
    : prevObj_(prevObj), obj_(std::move(obj)), mc_(createClip(SYMBOL)) {
  name = "answer" + std::to_string(obj_.num);
  mc_->name = "mc";
  addChild(mc_);
  txt_ = mc_->findAs<engine::TextField>("txt");
  if (txt_) {
    // Numbers count from 0 but are shown from 1: num 0 reads "Answer 1: ".
    txt_->setText("Answer " + std::to_string(obj_.num + 1) + ": " + obj_.answer);
    // The resting height; setPressed works from it, so repeated presses do not push the text
    // further down.
    txty_ = txt_->y;
  }
  for (const char* mark : {"shad", "rg", "wr"}) setAlpha(mark, 0);
  buttonMode = true;
  mouseChildren = false;  // the whole panel is one target
  toEnabled(true);
}

InfoPanAnswer::~InfoPanAnswer() {
  if (engine::Context::exists()) engine::Context::current().tweens().removeTweens(weak_from_this());
}

void InfoPanAnswer::setAlpha(const char* child, double alpha) {
  if (auto node = mc_->find(child)) node->alpha = alpha;
}

void InfoPanAnswer::setPressed(bool pressed) {
  if (txt_) txt_->y = pressed ? txty_ + 1 : txty_;
  setAlpha("shad", pressed ? MARK_ALPHA : 0);
}

void InfoPanAnswer::toEnabled(bool on) {
  subs_.clear();
  if (!on) return;
  subs_ +=
      onPointer(engine::events::kPointerDown, [this](engine::PointerEvent&) { setPressed(true); });
  subs_ +=
      onPointer(engine::events::kPointerOut, [this](engine::PointerEvent&) { setPressed(false); });
  subs_ += onPointer(engine::events::kClick, [this](engine::PointerEvent&) {
    setPressed(false);
    // setPressed changes only the shadow and the text, so this mark stays on while the row slides
    // out.
    setAlpha(obj_.right ? "rg" : "wr", MARK_ALPHA);
    prevObj_.wasAnswer(obj_.num, obj_.right);
  });
}

void InfoPanAnswer::toUnplace(double time) {
  // shared_from_this needs a shared_ptr that already owns the row, so this cannot be called from
  // the constructor.
  engine::Context::current().tweens().add(
      std::static_pointer_cast<engine::Node>(shared_from_this()), {{"x", LEAVE_X}, {"alpha", 0}},
      {.time = time, .transition = engine::Ease::InCirc});
}

void InfoPanAnswer::toDelete() {
  subs_.clear();
  engine::Context::current().tweens().removeTweens(weak_from_this());
  removeChildren();
}

}  // namespace game
