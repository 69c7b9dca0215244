/*
 * Checks the level table and the two indexes that steer progress through it. parseLevels() turns
 * XML into levels, and a LevelManager carries the built-in five. curLevelIndex is the level being
 * played and levelOpenIndex the furthest one open, both counted from 0; openNextLevel() raises the
 * second and goToNextLevel() moves the first, so a success calls for them in that order.
 */
#include "game/veiw/games/gameBirds/manager/LevelManager.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

using game::LevelManager;

class LevelManagerTest : public test::EngineTest {};

TEST_F(LevelManagerTest, TheTableHoldsTheFiveLevelsWithStacksRestingOnTheirPlatforms) {
  LevelManager manager;
  const auto& levels = manager.levels();
  ASSERT_EQ(levels.size(), 5u);
  const std::size_t boxes[] = {3, 5, 6, 10, 12};
  const std::size_t platforms[] = {1, 1, 2, 1, 3};
  const std::uint32_t times[] = {40, 50, 60, 70, 100};
  const std::uint32_t balls[] = {3, 4, 5, 6, 9};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Adds the level's index, counted from 0, to each failure message in this pass.
    SCOPED_TRACE(i);
    EXPECT_EQ(levels[i].boxes.size(), boxes[i]);
    EXPECT_EQ(levels[i].platforms.size(), platforms[i]);
    EXPECT_TRUE(levels[i].walls.empty());
    EXPECT_EQ(levels[i].time, times[i]);
    EXPECT_EQ(levels[i].numOfBalls, balls[i]);
    // Each box stands on a platform or on another box, without a gap.
    for (const auto& box : levels[i].boxes) {
      // A box rests if its centre lies within half a platform's length and exactly 24 above it, or
      // exactly 30 above another box with the same x. With y growing downwards, a box at y 100
      // needs a platform at 124 or a box at 130. Each support lies lower than what it carries, so
      // every stack that passes must end on a platform.
      bool rests = false;
      for (const auto& p : levels[i].platforms)
        rests |= std::abs(box.position.x - p.position.x) <= p.length / 2 &&
                 box.position.y == p.position.y - 24;
      for (const auto& other : levels[i].boxes)
        rests |= other.position.x == box.position.x && other.position.y == box.position.y + 30;
      EXPECT_TRUE(rests) << box.position.x << "," << box.position.y;
    }
  }
  EXPECT_EQ(levels[3].platforms[0].length, 150);
  EXPECT_EQ(levels[4].boxes.back().position, (engine::Point{686, 155}));
}

TEST_F(LevelManagerTest, AttributesAreReadAsNumbersAndWholeFieldsLoseTheirFraction) {
  const auto levels = LevelManager::parseLevels(R"(<main><levels>
    <!-- a comment is ignored -->
    <level time="12.9" numOfBalls="2.5">
      <platforms><platform x="10.5" y="20" length="33.25"/></platforms>
      <walls><wall x="1" y="2" length="45"/></walls>
      <boxes><box x="3" y="4"/></boxes>
    </level></levels></main>)");
  ASSERT_EQ(levels.size(), 1u);
  // Whole fields are cut, not rounded: 12.9 gives 12 and 2.5 gives 2, while positions and lengths
  // keep their fractions.
  EXPECT_EQ(levels[0].time, 12u);
  EXPECT_EQ(levels[0].numOfBalls, 2u);
  EXPECT_EQ(levels[0].platforms[0].position, (engine::Point{10.5, 20}));
  EXPECT_DOUBLE_EQ(levels[0].platforms[0].length, 33.25);
  EXPECT_DOUBLE_EQ(levels[0].walls[0].length, 45);
  EXPECT_EQ(levels[0].boxes[0].position, (engine::Point{3, 4}));
}

TEST_F(LevelManagerTest, SuccessesOpenTheLevelsOneAfterTheOther) {
  LevelManager m;
  EXPECT_EQ(m.curLevelIndex, 0u);
  EXPECT_EQ(m.levelOpenIndex, 0u);
  // The question is about the level after the current one; with both indexes at 0, level 2 is
  // still closed.
  EXPECT_FALSE(m.nextLevelOpen());
  EXPECT_TRUE(m.openNextLevel());
  EXPECT_EQ(m.levelOpenIndex, 1u);
  EXPECT_TRUE(m.nextLevelOpen());
  // Replaying level 1 when level 2 is open opens nothing more.
  EXPECT_FALSE(m.openNextLevel());
  EXPECT_EQ(m.levelOpenIndex, 1u);
  m.goToNextLevel();
  EXPECT_EQ(m.curLevelIndex, 1u);
  // Moving on uses up the lead: both indexes are 1 now, so level 3 needs its own success.
  EXPECT_FALSE(m.nextLevelOpen());
}

TEST_F(LevelManagerTest, AfterTheLastLevelTheGameStartsOverFromLevelOne) {
  LevelManager m;
  // Four successes take the current index from 0 to 4, the last level.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(m.openNextLevel());
    m.goToNextLevel();
  }
  EXPECT_EQ(m.curLevelIndex, 4u);
  EXPECT_TRUE(m.isLastLevel());
  EXPECT_FALSE(m.openNextLevel());  // success on the last level changes nothing
  EXPECT_EQ(m.levelOpenIndex, 4u);
  EXPECT_FALSE(m.nextLevelOpen());
  m.goToNextLevel();
  EXPECT_EQ(m.curLevelIndex, 0u);
  // The open index returns to 1, not 0, so level 2 can be reached at once in the new round.
  EXPECT_EQ(m.levelOpenIndex, 1u);
}

}  // namespace
