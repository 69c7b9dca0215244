#pragma once

namespace game::match3 {

// One cell of the board the player has picked.
struct GameFieldSelected {
  GameFieldSelected(unsigned stb, unsigned str) : stb(stb), str(str) {}

  // An orthogonal neighbour, never across an edge (column 0 has no column -1).
  bool near(unsigned c, unsigned r) const;
  bool is(unsigned c, unsigned r) const { return c == stb && r == str; }

  unsigned stb;
  unsigned str;
};

}  // namespace game::match3
