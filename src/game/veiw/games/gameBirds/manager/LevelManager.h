#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/display/node.h"
#include "game/veiw/games/gameBirds/dataObject/LevelData.h"

namespace game {

// The five levels, parsed from the table built into the game, and which of
// them the child may play. It is an event source for "loadComplete", which it
// dispatches at the end of its creation, before anyone can listen.
class LevelManager : public engine::Node {
 public:
  LevelManager();

  // Parses a level table text; levels that cannot be read are left out.
  static std::vector<LevelData> parseLevels(std::string_view xml);
  // The game's own table.
  static std::string_view levelsXml();

  const std::vector<LevelData>& levels() const { return levels_; }
  std::uint32_t levelCount() const { return static_cast<std::uint32_t>(levels_.size()); }
  const LevelData& currentLevel() const { return levels_.at(curLevelIndex); }
  bool isLastLevel() const { return curLevelIndex + 1 >= levelCount(); }

  void selectLevel(std::uint32_t index) { curLevelIndex = index; }
  // A success opens the level after the current one when it is the highest
  // open one; true when it did (the shell then stores the new value).
  bool openNextLevel();
  bool nextLevelOpen() const { return levelOpenIndex > curLevelIndex; }
  // On to the next level; past the highest open one the game starts over
  // from level 1 with level 2 open.
  void goToNextLevel();

  std::uint32_t curLevelIndex = 0;
  std::uint32_t levelOpenIndex = 0;

 private:
  std::vector<LevelData> levels_;
};

}  // namespace game
