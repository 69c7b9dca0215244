#pragma once

#include <cstdint>
#include <string>

namespace game {

// One card's record, filled by the board and shared by the card, its sides and
// every card event.
class RotatorSettObj {
 public:
  static constexpr const char* SOST_CLOSE = "sost_close";  // face up, still
  static constexpr const char* SOST_MOVE = "sost_move";    // turning, either way
  static constexpr const char* SOST_OPEN = "sost_open";    // back (icon) up, still

  std::uint32_t num = 0;  // row * columns + column, from the top left
  std::uint32_t str = 0;  // row
  std::uint32_t stb = 0;  // column
  std::uint32_t rotatorWidth = 0;
  std::uint32_t rotatorHeight = 0;
  double rotationDuration = 0;  // seconds
  std::string sost = SOST_CLOSE;
  // Which way the face's picture slid in when it was built.
  bool bitmapMoveDirectionToRight = false;
  // The icon on the back, 0 to 5; equal icons make a pair.
  std::uint32_t picType = 0;
};

}  // namespace game
