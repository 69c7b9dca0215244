/*
 * Maps names to factory functions, so a mini-game can be opened by name. Both public lookups go
 * through findMiniGame(), and a new game needs just a row in the table.
 */
#include "game/veiw/games/MiniGamesAlone.h"

#include <algorithm>

#include "game/veiw/games/KnockDownAlone.h"
#include "game/veiw/games/MatchThreeAlone.h"
#include "game/veiw/games/guess/guessChord/GuessChordAlone.h"

namespace game {

const std::vector<MiniGameEntry>& miniGamesAlone() {
  // Built on the first call and kept for the whole run, which keeps the row pointers from
  // findMiniGame() valid.
  static const std::vector<MiniGameEntry> table = {
      {"match-three", &createMatchThreeAlone},
      {"cards", &createCardsAlone},
      {"knock-down", &createKnockDownAlone},
  };
  return table;
}

namespace {
const MiniGameEntry* findMiniGame(const std::string& name) {
  const auto& table = miniGamesAlone();
  const auto row = std::find_if(table.begin(), table.end(),
                                [&](const MiniGameEntry& entry) { return entry.name == name; });
  return row == table.end() ? nullptr : &*row;
}
}  // namespace

bool isMiniGameAlone(const std::string& name) {
  return findMiniGame(name) != nullptr;
}

std::shared_ptr<MiniGameAlone> createMiniGameAlone(const std::string& name) {
  const auto* row = findMiniGame(name);
  // An unknown name gives a null pointer, so callers have to test the result or ask
  // isMiniGameAlone() first.
  return row ? row->create() : nullptr;
}

}  // namespace game
