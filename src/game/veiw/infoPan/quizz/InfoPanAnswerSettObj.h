#pragma once

#include <cstdint>
#include <string>

namespace game {

// One answer of a quiz question: its place under the question (from 0), its
// words, and whether it is the right one.
struct InfoPanAnswerSettObj {
  std::uint32_t num = 0;
  std::string answer;
  bool right = false;
};

}  // namespace game
