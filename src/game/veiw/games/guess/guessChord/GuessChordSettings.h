#pragma once

#include <cstdint>

namespace game {

// How the mini-game hub sets the card game up: 6 by 6 cards of 100 with gaps
// of 4 (a board of 628 by 628), half-second turns, the faces cut from `pic`.
struct GuessChordSettings {
  static constexpr std::uint32_t ROWS = 6;
  static constexpr std::uint32_t COLUMNS = 6;
  static constexpr std::uint32_t CARD_WIDTH = 100;
  static constexpr std::uint32_t CARD_HEIGHT = 100;
  static constexpr std::uint32_t GAP = 4;
  static constexpr double TURN_SECONDS = 0.5;
  static constexpr const char* PICTURE = "pic";
  // Where the hub shows its game: centred for a 640-wide board at scale 1.3.
  static constexpr double HOST_X = 384, HOST_Y = 50, HOST_SCALE = 1.3;
};

// Puts the host's settings and a fresh copy of the picture into the card
// game's model, as the hub's host does each time it opens the game.
void configureGuessChordModel();

}  // namespace game
