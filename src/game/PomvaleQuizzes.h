#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/veiw/infoPan/quizz/InfoPanQuestionSettObj.h"

namespace game {

// What each animal's quiz asks: facts about its species, a parent can read
// them aloud. Every right answer ends with its marker "(r)".
struct AnimalQuizz {
  std::string title;
  std::vector<InfoPanQuestionSettObj> questions;
};

// Built afresh each time the quiz opens; an unknown animal has an empty quiz.
AnimalQuizz quizzFor(std::uint32_t animal);

}  // namespace game
