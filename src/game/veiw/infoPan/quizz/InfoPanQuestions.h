#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "game/veiw/infoPan/InfoPanBott.h"
#include "game/veiw/infoPan/quizz/InfoPanAnswer.h"
#include "game/veiw/infoPan/quizz/InfoPanQuestionSettObj.h"

namespace game {

// The animal's quiz: the questions one by one, each taking exactly one
// answer, then the score. A perfect score goes on to a new animal; otherwise
// the child may try again from the first question or go back to the animal.
//
// Art: the panel `infoPanEmpty` (answers go into its `cont`), the title
// `infoPanNameMc`, the counter `infoPanQuestionsCounterMc`, the question
// `infoPanQuestionMc`, the answers `InforPanAnswerMc`, the result text
// `InforPanResultTextMc` (each with a text field `txt`) and the buttons
// `NextBottTempMC` (go on), `NextBottTempMC2` (try again), `NextBottTempMC3` (quit).
class InfoPanQuestions : public engine::Node {
 public:
  static constexpr double FADE_IN_TIME = 0.5;
  static constexpr double TITLE_Y = -260, TITLE_TIME = 0.8;
  static constexpr double COUNTER_Y = 270, COUNTER_TIME = 0.4;
  static constexpr double QUESTION_X = 500, QUESTION_Y = -160, QUESTION_TIME = 0.4;
  static constexpr double ANSWER_X = 300, FIRST_ANSWER_Y = -40, ANSWER_STEP = 80;
  static constexpr double BUTTONS_Y = 200, TRY_AGAIN_X = -250, QUIT_X = 250;
  static constexpr const char* PERFECT_TEXT =
      "Bon Travail \n \n Vous pouvez choisir un nouvel animal!";
  static constexpr const char* MISSED_TEXT =
      "Presque ! \n \n Tu peux réessayer ou retourner voir ton ami.";

  InfoPanQuestions(std::string title, std::vector<InfoPanQuestionSettObj> questions);
  ~InfoPanQuestions() override;

  // An answer panel was clicked.
  void wasAnswer(std::uint32_t num, bool right);
  void toDelete();

  std::uint32_t currentQuastionNum() const { return currentQuastionNum_; }
  std::uint32_t totalQuestionsNum() const { return totalQuestionsNum_; }
  std::uint32_t rightAnswers() const { return rightAnswers_; }
  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }
  const std::vector<std::shared_ptr<InfoPanAnswer>>& answers() const { return arAnswers_; }
  // The line in the question clip: the question, or the score at the end.
  std::string questionText() const;
  std::string counterText() const;
  std::string resultText() const;
  const std::shared_ptr<engine::Clip>& nextBott() const { return nextBott_; }
  const std::shared_ptr<engine::Clip>& nextBott2() const { return nextBott2_; }
  const std::shared_ptr<engine::Clip>& nextBott3() const { return nextBott3_; }

 private:
  void showTitleAndCounter();
  void addCounter(double fromY);
  void updateCounter();
  void showQuestion();
  void showAnswers();
  void questionLeft();
  void showResult();
  std::shared_ptr<engine::Clip> addButton(const char* symbol, double x,
                                          std::unique_ptr<InfoPanBott>& bott,
                                          void (InfoPanQuestions::*onClick)());
  void onNext();
  void onTryAgain();
  void onQuit();
  void removePart(std::shared_ptr<engine::Clip>& part);
  nlohmann::json inspectorView() const;

  std::vector<InfoPanQuestionSettObj> arQuestions_;
  std::uint32_t currentQuastionNum_ = 0;
  std::uint32_t totalQuestionsNum_ = 0;
  std::uint32_t rightAnswers_ = 0;
  std::string paneNameStr_;
  std::shared_ptr<engine::Clip> mc_;
  std::shared_ptr<engine::Node> cont_;
  std::shared_ptr<engine::Clip> panName_;
  std::shared_ptr<engine::Clip> paneCounter_;
  std::shared_ptr<engine::Clip> paneQuestion_;
  std::shared_ptr<engine::Clip> resultTextMc_;
  std::vector<std::shared_ptr<InfoPanAnswer>> arAnswers_;
  std::shared_ptr<engine::Clip> nextBott_, nextBott2_, nextBott3_;
  std::unique_ptr<InfoPanBott> next_, tryAgain_, quit_;
  engine::Subscription inspection_;
};

}  // namespace game
