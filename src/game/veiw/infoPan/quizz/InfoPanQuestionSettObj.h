#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/veiw/infoPan/quizz/InfoPanAnswerSettObj.h"

namespace game {

// One quiz question with its answers in the order they are shown.
struct InfoPanQuestionSettObj {
  std::string question;
  std::vector<InfoPanAnswerSettObj> arAnswers;

  explicit InfoPanQuestionSettObj(std::string text) : question(std::move(text)) {}
  void toAddAnswer(InfoPanAnswerSettObj answer) { arAnswers.push_back(std::move(answer)); }
};

}  // namespace game
