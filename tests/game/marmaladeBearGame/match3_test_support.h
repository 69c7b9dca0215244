#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace test {

// A board written as nine strings of kinds, the top row (row 8) first, as it
// is seen on the screen.
using BoardRows = std::array<const char*, 9>;

// Plain tiles (no pictures) at their cells, for the rules.
inline game::match3::SliceGrid plainBoard(const BoardRows& rows) {
  using game::match3::GameModel;
  game::match3::SliceGrid grid(9);
  for (unsigned c = 0; c < 9; ++c) {
    for (unsigned r = 0; r < 9; ++r) {
      auto tile = std::make_shared<game::match3::GameSliceBase>(
          static_cast<unsigned>(rows[8 - r][c] - '0'));
      tile->stb = c;
      tile->str = r;
      tile->x = GameModel::cellX(c);
      tile->y = GameModel::cellY(r);
      grid[c].push_back(tile);
    }
  }
  return grid;
}

// The cells of a line of tiles, as "c,r c,r ...".
inline std::string cells(const game::match3::SliceLine& line) {
  std::string out;
  for (const auto& tile : line) {
    if (!out.empty()) out += ' ';
    out += std::to_string(tile->stb) + "," + std::to_string(tile->str);
  }
  return out;
}

// Two kinds in a checkerboard: no pair anywhere, split triples everywhere.
inline constexpr BoardRows kChecker = {"363636363", "636363636", "363636363",
                                       "636363636", "363636363", "636363636",
                                       "363636363", "636363636", "363636363"};
// Kind 1 + (c + 3r) mod 6: no pair, no split triple: no move at all.
inline constexpr BoardRows kNoMove = {"123456123", "456123456", "123456123",
                                      "456123456", "123456123", "456123456",
                                      "123456123", "456123456", "123456123"};

}  // namespace test
