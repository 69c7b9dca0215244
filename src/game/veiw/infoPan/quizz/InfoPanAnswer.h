#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/text_field.h"
#include "game/veiw/infoPan/quizz/InfoPanAnswerSettObj.h"

namespace game {

class InfoPanQuestions;

// One answer under a quiz question: it takes the press (the text sinks, a
// shadow shows), then the click marks it right or wrong and tells the quiz.
//
// Art `InforPanAnswerMc`: text field `txt`, the press shadow `shad`, the
// marks `rg` (right) and `wr` (wrong).
class InfoPanAnswer : public engine::Node {
 public:
  static constexpr const char* SYMBOL = "InforPanAnswerMc";
  static constexpr double MARK_ALPHA = 0.2;
  static constexpr double LEAVE_X = -700;

  InfoPanAnswer(InfoPanQuestions& prevObj, InfoPanAnswerSettObj obj);
  ~InfoPanAnswer() override;

  void toEnabled(bool on);
  // Slides out to the left, fading, over this many seconds.
  void toUnplace(double time);
  void toDelete();

  const InfoPanAnswerSettObj& obj() const { return obj_; }
  std::uint32_t num() const { return obj_.num; }
  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }
  std::string text() const { return txt_ ? txt_->text() : std::string(); }
  bool takesInput() const { return !subs_.empty(); }

 private:
  void setPressed(bool pressed);
  void setAlpha(const char* child, double alpha);

  InfoPanQuestions& prevObj_;
  InfoPanAnswerSettObj obj_;
  std::shared_ptr<engine::Clip> mc_;
  std::shared_ptr<engine::TextField> txt_;
  double txty_ = 0;
  engine::SubscriptionBag subs_;
};

}  // namespace game
