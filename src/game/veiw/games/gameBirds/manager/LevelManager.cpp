/*
 * Reads the built-in level table from XML and tracks which level is current and how far the levels
 * are open. The constructor parses the table once into levels_. After a win the shell calls
 * openNextLevel, which may raise levelOpenIndex, and later goToNextLevel, which moves
 * curLevelIndex within that limit. Both indices count from 0.
 */
#include "game/veiw/games/gameBirds/manager/LevelManager.h"

#include <pugixml.hpp>

#include "game/NumberRules.h"
#include "game/veiw/games/gameBirds/event/ManagerEvent.h"

namespace game {

namespace {

// Every stack rests on its platform: the lowest box 24 above the platform's
// centre (half of 18 plus half of 30), each further box 30 higher.
constexpr std::string_view kLevels = R"(<?xml version="1.0" encoding="utf-8"?>
<main>
  <levels>
    <!-- 1: one stack of three -->
    <level time="40" numOfBalls="3">
      <platforms><platform x="426" y="263" length="100"/></platforms>
      <walls/>
      <boxes>
        <box x="426" y="239"/><box x="426" y="209"/><box x="426" y="179"/>
      </boxes>
    </level>
    <!-- 2: one stack of five -->
    <level time="50" numOfBalls="4">
      <platforms><platform x="426" y="263" length="100"/></platforms>
      <walls/>
      <boxes>
        <box x="426" y="239"/><box x="426" y="209"/><box x="426" y="179"/>
        <box x="426" y="149"/><box x="426" y="119"/>
      </boxes>
    </level>
    <!-- 3: two stacks of three, the far one higher -->
    <level time="60" numOfBalls="5">
      <platforms>
        <platform x="426" y="263" length="100"/><platform x="626" y="213" length="100"/>
      </platforms>
      <walls/>
      <boxes>
        <box x="426" y="239"/><box x="426" y="209"/><box x="426" y="179"/>
        <box x="626" y="189"/><box x="626" y="159"/><box x="626" y="129"/>
      </boxes>
    </level>
    <!-- 4: a tower two boxes wide -->
    <level time="70" numOfBalls="6">
      <platforms><platform x="526" y="223" length="150"/></platforms>
      <walls/>
      <boxes>
        <box x="510" y="199"/><box x="540" y="199"/><box x="510" y="169"/><box x="540" y="169"/>
        <box x="510" y="139"/><box x="540" y="139"/><box x="510" y="109"/><box x="540" y="109"/>
        <box x="510" y="79"/><box x="540" y="79"/>
      </boxes>
    </level>
    <!-- 5: three stacks of four -->
    <level time="100" numOfBalls="9">
      <platforms>
        <platform x="406" y="269" length="100"/><platform x="546" y="199" length="100"/>
        <platform x="686" y="269" length="100"/>
      </platforms>
      <walls/>
      <boxes>
        <box x="406" y="245"/><box x="406" y="215"/><box x="406" y="185"/><box x="406" y="155"/>
        <box x="546" y="175"/><box x="546" y="145"/><box x="546" y="115"/><box x="546" y="85"/>
        <box x="686" y="245"/><box x="686" y="215"/><box x="686" y="185"/><box x="686" y="155"/>
      </boxes>
    </level>
  </levels>
</main>
)";

// A missing attribute reads as 0.
engine::Point pointOf(const pugi::xml_node& element) {
  return {element.attribute("x").as_double(), element.attribute("y").as_double()};
}

}  // namespace

LevelManager::LevelManager() : levels_(parseLevels(kLevels)) {
  dispatch(ManagerEvent(ManagerEvent::LOAD_COMPLETE));
}

std::string_view LevelManager::levelsXml() {
  return kLevels;
}

// Text that does not parse gives an empty list. A missing or empty group, such as the walls of the
// built-in levels, just gives the level an empty vector, and the levels keep their order in the
// XML.
std::vector<LevelData> LevelManager::parseLevels(std::string_view xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return {};
  std::vector<LevelData> levels;
  for (const auto& level : doc.child("main").child("levels").children("level")) {
    LevelData data;
    // Attribute texts are read as numbers and lose their fraction.
    data.time = toUint32(level.attribute("time").as_double());
    data.numOfBalls = toUint32(level.attribute("numOfBalls").as_double());
    for (const auto& p : level.child("platforms").children("platform"))
      data.platforms.push_back({pointOf(p), p.attribute("length").as_double()});
    for (const auto& w : level.child("walls").children("wall"))
      data.walls.push_back({pointOf(w), w.attribute("length").as_double()});
    for (const auto& b : level.child("boxes").children("box")) data.boxes.push_back({pointOf(b)});
    levels.push_back(std::move(data));
  }
  return levels;
}

// Opens a level only when the current one is the furthest open. With five levels, winning index 0
// while levelOpenIndex is 0 raises it to 1; winning index 0 again returns false, and so does index
// 4, which has no successor. Adding 1 on the left, rather than subtracting from the count, also
// keeps an empty table from wrapping below zero.
bool LevelManager::openNextLevel() {
  if (curLevelIndex + 1 >= levelCount() || levelOpenIndex != curLevelIndex) return false;
  ++levelOpenIndex;
  return true;
}

// Depends on openNextLevel having run first: from index 0 with levelOpenIndex 1 it moves to 1.
// From index 4 with levelOpenIndex 4 it reaches 5, past the limit, so the current index returns to
// 0 and levelOpenIndex becomes 1.
void LevelManager::goToNextLevel() {
  ++curLevelIndex;
  if (curLevelIndex > levelOpenIndex) {
    curLevelIndex = 0;
    levelOpenIndex = 1;
  }
}

}  // namespace game
