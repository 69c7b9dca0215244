/*
 * Compares cells by signed differences, so column 0 seen from column 1 gives -1 instead of
 * wrapping; diagonals fail.
 */
#include "game/veiw/games/marmaladeBearGame/model/GameFieldSelected.h"

namespace game::match3 {

bool GameFieldSelected::near(unsigned c, unsigned r) const {
  const int dc = static_cast<int>(c) - static_cast<int>(stb);
  const int dr = static_cast<int>(r) - static_cast<int>(str);
  return (dc == 0 && (dr == 1 || dr == -1)) || (dr == 0 && (dc == 1 || dc == -1));
}

}  // namespace game::match3
