/*
 * Drives a nine by nine match-three board on a virtual clock and checks its grid, layers, score
 * and buttons stage by stage. A placement ends in an evaluation, which either comes to rest in
 * Idle or starts Effects and then places the refill; swaps and shakes leave Idle and lead to
 * another evaluation or back to rest. Waits carry the board through these states, so their lengths
 * are part of what is tested. Cells are given as column and row with row 0 at the bottom, while
 * the strings describing a board list the top row first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board_test_support.h"
#include "engine/audio/virtual_sound_service.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/veiw/games/marmaladeBearGame/model/GameShaker.h"

using game::match3::BoardState;
using game::match3::GameModel;
using game::match3::GameSliceBall;
using game::match3::GameSliceBase;
using game::match3::SliceLine;
using game::match3::SlicePtr;
namespace GameMath = game::match3::GameMath;

namespace {

class MatchThreeBoard : public test::MatchThreeTest {};

// A board of kind 3 and 6 with some cells of kind 1 (cells as "c,r").
test::BoardRows withOnes(std::string (&storage)[9], const std::vector<std::pair<int, int>>& ones) {
  // The rows hold plain pointers into storage, so the caller must keep the strings alive as long
  // as the rows are used. The pointers are taken last because changing a string may invalidate an
  // earlier c_str(). Cell 4,2 is character 4 of storage[6], as the strings run from the top down.
  test::BoardRows rows{};
  for (unsigned i = 0; i < 9; ++i) storage[i] = test::kChecker[i];
  for (const auto& [c, r] : ones) storage[8 - r][static_cast<unsigned>(c)] = '1';
  for (unsigned i = 0; i < 9; ++i) rows[i] = storage[i].c_str();
  return rows;
}

TEST_F(MatchThreeBoard, IsFullFromTheStartAndClearsTheFillsOwnRunsBeforeThePlayerActs) {
  start();
  EXPECT_EQ(model().userScore, 0u);
  EXPECT_EQ(field().tiles()->numChildren(), 81u);
  for (unsigned c = 0; c < 9; ++c)
    for (unsigned r = 0; r < 9; ++r) {
      EXPECT_EQ(tile(c, r)->x, 60.0 * c);
      EXPECT_EQ(tile(c, r)->y, 480.0 - 60 * r);
    }
  EXPECT_EQ(state(), BoardState::Placing);
  EXPECT_FALSE(hosted.game->gameBott()->enabled());
  EXPECT_DOUBLE_EQ(hosted.shakeBott->alpha, 0.3);

  // This seed's fill holds runs: they go at the first evaluation.
  std::vector<SliceLine> pairs;
  const auto runs = GameMath::CatcthWin(model().arSlicesMc, pairs);
  ASSERT_FALSE(runs.empty());
  const SlicePtr first = runs.front().front();
  waitMs(690);  // the first placement lasts at least 0.7 s
  EXPECT_EQ(state(), BoardState::Placing);
  waitMs(1010);
  EXPECT_EQ(state(), BoardState::Effects);
  EXPECT_EQ(field().tiles()->childIndex(first.get()), -1);
  EXPECT_GT(winLayer().copies()->numChildren(), 0u);
  EXPECT_EQ(model().userScore, 0u);

  ASSERT_TRUE(waitFor(BoardState::Idle, 30000));
  EXPECT_TRUE(GameMath::CatcthWin(model().arSlicesMc, pairs).empty());
  EXPECT_TRUE(hosted.game->gameBott()->enabled());
  EXPECT_DOUBLE_EQ(hosted.shakeBott->alpha, 1);
  // Coins may still be flying when the board comes to rest, and they pay only as they vanish, so
  // the score is read later. Coins are worth 5, 10 or 20, hence a multiple of 5.
  waitMs(3000);
  EXPECT_GT(model().userScore, 0u);
  EXPECT_EQ(model().userScore % 5, 0u);
}

TEST_F(MatchThreeBoard, AColumnThatLostThreeTilesGetsThreeNewOnesFromAbove) {
  std::string storage[9];
  startWith(withOnes(storage, {{4, 2}, {4, 3}, {4, 4}}));
  // Taken before the evaluation so that both tiles can be followed by identity. The run fills rows
  // 2 to 4: the tile at row 0 stays, and the one at row 5 drops three rows to row 2, from y 180 to
  // 360.
  const SlicePtr bottom = tile(4, 0), above = tile(4, 5);
  waitMs(500);
  ASSERT_EQ(state(), BoardState::Effects);
  const auto& column = model().arSlicesMc[4];
  ASSERT_EQ(column.size(), 9u);
  EXPECT_EQ(column[0], bottom);
  EXPECT_EQ(column[2], above);
  EXPECT_EQ(above->newY, 480 - 60 * 2);
  // The new tiles start stacked above the board and take rows 6 to 8: from -60 to 120, from -120
  // to 60 and from -180 to 0. Each falls 180, the height of the three lost tiles, so the stack
  // keeps its order.
  const SliceLine fresh = {column[6], column[7], column[8]};
  for (unsigned j = 0; j < 3; ++j) {
    EXPECT_EQ(fresh[j]->y, -60.0 * (j + 1));
    EXPECT_EQ(fresh[j]->newY, 480 - 60 * static_cast<int>(6 + j));
  }
  ASSERT_TRUE(waitFor(BoardState::Placing, 1200));
  waitMs(500);
  for (unsigned j = 0; j < 3; ++j) EXPECT_EQ(fresh[j]->y, 480.0 - 60 * (6 + j));
}

struct ClearCase {
  const char* name;
  std::vector<std::pair<int, int>> run;
  std::vector<std::string> copies;  // cells of the tiles removed, as "c,r"
  std::map<unsigned, int> coins;    // value -> how many
  const char* fire;                 // the fire's symbol, or null
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const ClearCase& c, std::ostream* os) {
  *os << c.name;
}

// Both ends are included: rect(2, 5, 0, 1) gives 4 columns times 2 rows, 8 cells.
std::vector<std::string> rect(int c0, int c1, int r0, int r1) {
  std::vector<std::string> out;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) out.push_back(std::to_string(c) + "," + std::to_string(r));
  return out;
}

// A run of four also takes the lines beside it, as far as they exist: 8 cells in row 0, 12 in row
// 4. A run of five takes the rest of its own line and no neighbours, 9 cells. There is one coin
// for each removed tile. Tiles of the run give 5, 10 or 20 for a length of three, four or five,
// and tiles taken along give 5, so a full row is 5 * 20 + 4 * 5 = 120.
const ClearCase kClearCases[] = {
    {"FourInRow0TakesOnlyTheLineAbove",
     {{2, 0}, {3, 0}, {4, 0}, {5, 0}},
     rect(2, 5, 0, 1),
     {{10, 4}, {5, 4}},
     nullptr},
    {"FourInRow8TakesOnlyTheLineBelow",
     {{2, 8}, {3, 8}, {4, 8}, {5, 8}},
     rect(2, 5, 7, 8),
     {{10, 4}, {5, 4}},
     nullptr},
    {"FourInColumn0TakesOnlyTheLineToItsRight",
     {{0, 2}, {0, 3}, {0, 4}, {0, 5}},
     rect(0, 1, 2, 5),
     {{10, 4}, {5, 4}},
     nullptr},
    {"FourInAMiddleRowTakesBothLines",
     {{2, 4}, {3, 4}, {4, 4}, {5, 4}},
     rect(2, 5, 3, 5),
     {{10, 4}, {5, 8}},
     nullptr},
    {"FiveInARowClearsTheWholeRow",
     {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}},
     rect(0, 8, 4, 4),
     {{20, 5}, {5, 4}},
     "fireGoriz"},
    {"FiveInAColumnClearsTheWholeColumn",
     {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}},
     rect(3, 3, 0, 8),
     {{20, 5}, {5, 4}},
     "fireVert"},
    {"ThreeIsJustThree", {{6, 6}, {7, 6}, {8, 6}}, rect(6, 8, 6, 6), {{5, 3}}, nullptr},
};

class MatchThreeClears : public test::MatchThreeTest,
                         public ::testing::WithParamInterface<ClearCase> {};

TEST_P(MatchThreeClears, TheRunAndWhatItTakes) {
  const auto& c = GetParam();
  std::string storage[9];
  evaluated(withOnes(storage, c.run));
  ASSERT_EQ(state(), BoardState::Effects);
  std::vector<std::string> copies;
  // The copies show tiles that have already left the grid, with the column in stb and the row in
  // str. Both lists are sorted because the order of removal does not matter here.
  for (const auto& node : winLayer().copies()->children()) {
    auto copy = std::static_pointer_cast<GameSliceBase>(node);
    copies.push_back(std::to_string(copy->stb) + "," + std::to_string(copy->str));
  }
  std::sort(copies.begin(), copies.end());
  auto expected = c.copies;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(copies, expected);
  std::map<unsigned, int> coins;
  for (const auto& node : winLayer().coins()->children())
    ++coins[std::static_pointer_cast<GameSliceBall>(node)->ball];
  EXPECT_EQ(coins, c.coins);
  const bool fire = c.fire != nullptr;
  bool fireSeen = false;
  for (const auto& eff : winLayer().effects()->children())
    fireSeen = fireSeen || eff->childByName("fire") != nullptr;
  EXPECT_EQ(fireSeen, fire);
  // Every removed tile's cell now holds another tile.
  for (const auto& column : model().arSlicesMc) EXPECT_EQ(column.size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Runs, MatchThreeClears, ::testing::ValuesIn(kClearCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchThreeBoard, TheChipOfAFourPopsUpInTheRunsMiddle) {
  std::string storage[9];
  evaluated(withOnes(storage, {{2, 4}, {3, 4}, {4, 4}, {5, 4}}));
  ASSERT_EQ(state(), BoardState::Effects);
  ASSERT_EQ(winLayer().effects()->numChildren(), 1u);
  const auto chip = winLayer().effects()->childAt(0)->childAt(0);
  // The run covers columns 2 to 5, so it starts at x 120 and half its width of 240 leads to 240.
  // Row 4 has its top at y 240, and half a tile more gives 270.
  EXPECT_EQ(chip->x, 60 * 2 + 120.0);
  EXPECT_EQ(chip->y, 480 - 60 * 4 + 30.0);
  EXPECT_EQ(chip->scaleX, 0);
  waitMs(1000 + 2000);
  EXPECT_NEAR(chip->scaleX, 1, 0.01);
  waitMs(300);
  EXPECT_EQ(winLayer().effects()->numChildren(), 0u);
}

TEST_F(MatchThreeBoard, TheScoreRisesOnlyAsCoinsShrinkAway) {
  std::string storage[9];
  evaluated(withOnes(storage, {{6, 6}, {7, 6}, {8, 6}}));
  ASSERT_EQ(state(), BoardState::Effects);
  // Times count from the evaluation, and the differences keep them readable that way: placing by
  // 1130, no point yet at 1290, all three coins of 5 paid by 2110.
  waitMs(1130);
  EXPECT_EQ(state(), BoardState::Placing);  // after the slowest squash
  waitMs(1290 - 1130);
  EXPECT_EQ(model().userScore, 0u);
  waitMs(2110 - 1290);
  EXPECT_EQ(model().userScore, 15u);
}

TEST_F(MatchThreeBoard, SelectionStepsMarkAndUnmarkCells) {
  evaluated(test::kChecker);
  ASSERT_EQ(state(), BoardState::Idle);
  click(4, 4);
  ASSERT_TRUE(model().select1);
  EXPECT_TRUE(highlighted(4, 4));
  EXPECT_TRUE(tile(4, 4)->selected);
  click(4, 4);  // the same cell again: unselected
  EXPECT_FALSE(model().select1);
  EXPECT_FALSE(highlighted(4, 4));
  EXPECT_FALSE(tile(4, 4)->selected);
  click(4, 4);
  click(5, 5);  // a diagonal neighbour: the selection moves there
  ASSERT_TRUE(model().select1);
  EXPECT_TRUE(model().select1->is(5, 5));
  EXPECT_FALSE(highlighted(4, 4));
  EXPECT_TRUE(highlighted(5, 5));
  EXPECT_FALSE(model().select2);
  click(8, 5);  // far away: the selection moves too
  EXPECT_TRUE(model().select1->is(8, 5));
  click(0, 5);  // column 0 is no neighbour of column 8
  EXPECT_TRUE(model().select1->is(0, 5));
  EXPECT_EQ(state(), BoardState::Idle);
  click(0, 4);  // an orthogonal neighbour starts a swap
  EXPECT_EQ(state(), BoardState::Swapping);
  EXPECT_TRUE(model().select2);
  EXPECT_FALSE(hosted.game->gameBott()->enabled());
  EXPECT_FALSE(hosted.shakeBott->enabled());
}

// Row 0 "112134343": the pair at columns 0 and 1 finds its third at column 3.
const test::BoardRows kOneMove = {"363636363", "636363636", "363636363", "636363636", "363636363",
                                  "636363636", "363636363", "636363636", "112134343"};
// Column 0 holds a pair of kind 1 at rows 7 and 8; swapping it changes nothing.
const test::BoardRows kPairs = {"163636363", "136363636", "363636363", "636363636", "363636363",
                                "636363636", "363636363", "636363636", "113144255"};

TEST_F(MatchThreeBoard, ASwapThatMakesNoRunIsUndoneAndTheHintKeepsBlinking) {
  evaluated(kPairs);
  ASSERT_EQ(state(), BoardState::Idle);
  const auto hint = field().hint();
  ASSERT_EQ(test::cells(hint), "0,0 1,0 3,0");
  // Both cells are of kind 1, so the kinds alone could not show whether the swap was undone.
  // Holding the two tiles does: each must return to its own row, row 8 at y 0 and row 7 at y 60.
  const SlicePtr a = tile(0, 8), b = tile(0, 7);
  click(0, 8);
  click(0, 7);
  EXPECT_EQ(state(), BoardState::Swapping);
  // Whether the swap makes a run is decided only when its 600 ms are over; undoing it takes
  // another 600.
  waitMs(600);
  EXPECT_EQ(state(), BoardState::SwappingBack);
  EXPECT_EQ(tile(0, 8), b);  // the swap stood in the grid until undone
  waitMs(600);
  EXPECT_EQ(state(), BoardState::Idle);
  EXPECT_EQ(tile(0, 8), a);
  EXPECT_EQ(tile(0, 7), b);
  EXPECT_EQ(a->y, 0);
  EXPECT_EQ(b->y, 60);
  for (const auto& t : {a, b}) {
    EXPECT_EQ(t->scaleY, 1);
    EXPECT_EQ(t->colorTransform.redOffset, 0);
    EXPECT_FALSE(t->selected);
  }
  EXPECT_FALSE(model().select1);
  EXPECT_FALSE(model().select2);
  EXPECT_FALSE(highlighted(0, 8));
  EXPECT_FALSE(highlighted(0, 7));
  for (const auto& t : hint)
    EXPECT_TRUE(std::static_pointer_cast<game::match3::GameSliceDomino>(t)->blinking());
  EXPECT_TRUE(hosted.game->gameBott()->enabled());
  EXPECT_TRUE(hosted.shakeBott->enabled());
}

TEST_F(MatchThreeBoard, ASwapThatMakesARunIsEvaluatedAtOnce) {
  evaluated(kOneMove);
  ASSERT_EQ(state(), BoardState::Idle);
  // Swapping columns 2 and 3 turns the start of row 0 from 1121 into 1112, a run of three. The
  // cells stay marked through the swap, and the evaluation at 600 ms clears the marks and goes
  // straight to Effects.
  click(2, 0);
  click(3, 0);
  waitMs(590);
  EXPECT_EQ(state(), BoardState::Swapping);
  EXPECT_TRUE(highlighted(2, 0));
  waitMs(10);
  EXPECT_EQ(state(), BoardState::Effects);
  EXPECT_FALSE(model().select1);
  EXPECT_FALSE(highlighted(2, 0));
  EXPECT_FALSE(highlighted(3, 0));
  EXPECT_EQ(winLayer().copies()->numChildren(), 3u);
}

TEST_F(MatchThreeBoard, ABoardWithoutMovesLightsNothingAndOnlyAShakeChangesIt) {
  evaluated(test::kNoMove);
  ASSERT_EQ(state(), BoardState::Idle);
  EXPECT_TRUE(field().hint().empty());
  for (const auto& column : model().arSlicesMc)
    for (const auto& t : column) EXPECT_FALSE(t->lit);
  const auto before = game::match3::GameBody::inspect()["board"];
  click(4, 4);
  click(4, 5);
  // Long enough for the swap and its undoing, 600 ms each, after which the dump must read as
  // before.
  waitMs(1200);
  EXPECT_EQ(state(), BoardState::Idle);
  EXPECT_EQ(game::match3::GameBody::inspect()["board"], before);
  clickShake();
  EXPECT_EQ(state(), BoardState::Shaking);
  EXPECT_FALSE(hosted.shakeBott->enabled());
  waitMs(3500);
  EXPECT_NE(state(), BoardState::Shaking);
  EXPECT_NE(game::match3::GameBody::inspect()["board"], before);
}

TEST_F(MatchThreeBoard, AShakeMovesTwentyToEightyTilesAndLeavesEveryTileOnItsCell) {
  for (std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    ctx.random().reseed(seed);
    evaluated(test::kNoMove);
    ASSERT_EQ(state(), BoardState::Idle);
    hosted.game->toShake();
    const auto& shaker = *hosted.game->gameShaker();
    EXPECT_GE(shaker.pairCount(), 10u);
    EXPECT_LE(shaker.pairCount(), 40u);
    // A sum of exactly two tiles per pair means that no tile belongs to two pairs. With 40 pairs,
    // 80 of the 81 tiles move and one stays.
    std::size_t moving = 0;
    for (const auto& column : model().arSlicesMc)
      for (const auto& t : column) moving += t->selectForShake;
    EXPECT_EQ(moving, 2 * shaker.pairCount());
    waitMs(3470);
    ASSERT_NE(state(), BoardState::Shaking);
    // The loop runs only while the board is idle: a shake that made a run has gone on to Effects,
    // where refilled columns hold tiles not yet on their cells.
    for (unsigned c = 0; c < 9; ++c)
      for (unsigned r = 0; r < 9 && state() == BoardState::Idle; ++r) {
        EXPECT_EQ(tile(c, r)->x, 60.0 * c);
        EXPECT_EQ(tile(c, r)->y, 480.0 - 60 * r);
        EXPECT_EQ(tile(c, r)->stb, c);
        EXPECT_EQ(tile(c, r)->str, r);
      }
    stop();
  }
}

TEST_F(MatchThreeBoard, ASelectionSurvivesAShakeWithoutRunsAndGoesWithOne) {
  bool keptSeen = false, clearedSeen = false;
  // Whether a shake makes a run depends on the seed, so seeds are tried until both outcomes have
  // been met, 20 at most. The flags fail the test if one outcome never came up and its checks did
  // not run.
  for (std::uint64_t seed = 1; seed <= 20 && !(keptSeen && clearedSeen); ++seed) {
    ctx.random().reseed(seed);
    evaluated(test::kNoMove);
    click(2, 3);
    hosted.game->toShake();
    waitMs(3500);
    if (state() == BoardState::Idle) {
      keptSeen = true;
      ASSERT_TRUE(model().select1);
      EXPECT_TRUE(model().select1->is(2, 3));
      EXPECT_TRUE(highlighted(2, 3));
      EXPECT_TRUE(field().hint().empty());  // no hint after a shake
      click(2, 3);                          // judged against the same cell: unselected
      EXPECT_FALSE(model().select1);
    } else {
      clearedSeen = true;
      EXPECT_FALSE(model().select1);
      EXPECT_FALSE(highlighted(2, 3));
    }
    stop();
  }
  EXPECT_TRUE(keptSeen);
  EXPECT_TRUE(clearedSeen);
}

TEST_F(MatchThreeBoard, TheShakeButtonIsFadedAndDeafWhileTheBoardIsBusy) {
  startWith(test::kNoMove);
  EXPECT_DOUBLE_EQ(hosted.shakeBott->alpha, 0.3);
  clickShake();
  EXPECT_EQ(state(), BoardState::Placing);
  waitMs(500);
  ASSERT_EQ(state(), BoardState::Idle);
  // The board is idle here, so only the button itself can refuse the click. One disabling has to
  // undo both enablings.
  hosted.shakeBott->toEnabled(true);
  hosted.shakeBott->toEnabled(true);
  hosted.shakeBott->toEnabled(false);
  clickShake();  // a handler left over from the double enabling would shake
  EXPECT_EQ(state(), BoardState::Idle);
  EXPECT_DOUBLE_EQ(hosted.shakeBott->alpha, 0.3);
}

TEST_F(MatchThreeBoard, EachStartBeginsWithAScoreOfZero) {
  model().userScore = 120;
  start();
  EXPECT_EQ(model().userScore, 0u);
  EXPECT_EQ(model().game.lock(), hosted.game);
  EXPECT_EQ(model().shakeBott.lock(), hosted.shakeBott);
}

struct TeardownCase {
  const char* name;
  double atMs;  // after the first evaluation of a board with one move
  bool swap;
  bool shake;
};

void PrintTo(const TeardownCase& c, std::ostream* os) {
  *os << c.name;
}

class MatchThreeTeardown : public test::MatchThreeTest,
                           public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(MatchThreeTeardown, LeavesNothingRunning) {
  const auto& c = GetParam();
  // The name is more than a label: this one selects an ordinary start, and its wait counts from
  // there. If the row were renamed without this line, the case would fall through to the board
  // with one move.
  if (std::string(c.name) == "DuringTheFirstPlacement") {
    start();
  } else if (c.shake) {
    evaluated(test::kNoMove);
    hosted.game->toShake();
  } else {
    evaluated(kOneMove);
    if (c.swap) {
      click(2, 0);
      click(3, 0);
    }
  }
  waitMs(c.atMs);
  // Weak pointers taken before stop() show afterwards whether anything, such as a callback that
  // holds the game, still owns it.
  std::weak_ptr<game::match3::GameBody> game = hosted.game;
  std::weak_ptr<engine::Node> field = hosted.game->gameField();
  stop();
  EXPECT_EQ(ctx.tweens().size(), 0u);
  EXPECT_TRUE(game.expired());
  EXPECT_TRUE(field.expired());
  EXPECT_TRUE(model().arSlicesMc.empty());
  EXPECT_TRUE(model().arPodl.empty());
  EXPECT_EQ(state(), BoardState::None);
  EXPECT_FALSE(model().game.lock());
  EXPECT_EQ(host->numChildren(), 0u);
  const auto score = model().userScore;
  // A coin or timer that outlived the teardown would change the score or the state within this
  // time.
  waitMs(8000);
  EXPECT_EQ(model().userScore, score);
  EXPECT_EQ(state(), BoardState::None);
}

// With swap set, time counts from the clicks and the swap ends at 600. So 300 is mid-swap, 800 is
// 200 ms into the effects, 1300 is 700 ms after the evaluation, before a coin has paid, and 1900
// is 1300 ms after it, when the refill is being placed.
const TeardownCase kTeardowns[] = {
    {"DuringTheFirstPlacement", 300, false, false},
    {"DuringASwap", 300, true, false},
    {"DuringTheEffects", 800, true, false},
    {"WhileCoinsFly", 1300, true, false},
    {"DuringAPlacementAfterEffects", 1900, true, false},
    {"DuringAShake", 700, false, true},
    {"WhileIdleAndBlinking", 100, false, false},
};

INSTANTIATE_TEST_SUITE_P(Moments, MatchThreeTeardown, ::testing::ValuesIn(kTeardowns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class MatchThreeSounds : public test::MatchThreeTest {
 protected:
  MatchThreeSounds() : sounds(ctx.clock()) {
    for (const char* s : {"match3_swap", "match3_match", "match3_coin", "match3_shake"})
      sounds.addSound(s, 300);
    ctx.setSounds(&sounds);
    game::PomvaleModel::getInstance().sound = std::make_shared<game::PomvaleSound>();
  }
  // The order matters: the board stops while the service still exists, then the sound object and
  // the context's pointer are cleared. The sounds member is destroyed only after this body, and
  // the model is a singleton that outlives the test.
  ~MatchThreeSounds() override {
    stop();
    game::PomvaleModel::getInstance().sound.reset();
    ctx.setSounds(nullptr);
  }
  int played(const std::string& symbol) const {
    return static_cast<int>(std::count_if(sounds.plays().begin(), sounds.plays().end(),
                                          [&](const auto& p) { return p.symbol == symbol; }));
  }
  engine::VirtualSoundService sounds;
};

TEST_F(MatchThreeSounds, ASwapAMatchItsCoinsAndAShakeAreHeard) {
  evaluated(kOneMove);
  ASSERT_EQ(state(), BoardState::Idle);
  EXPECT_EQ(sounds.plays().size(), 0u);
  click(2, 0);
  click(3, 0);
  EXPECT_EQ(played("match3_swap"), 1);
  waitMs(600);
  EXPECT_EQ(played("match3_match"), 1);
  EXPECT_EQ(played("match3_coin"), 0);
  ASSERT_TRUE(waitFor(BoardState::Idle));
  waitMs(3000);
  // Coins that arrive together share one tink: never more tinks than coins.
  EXPECT_GE(played("match3_coin"), 1);
  // Each coin pays at least 5, so a fifth of the score is the largest number of coins there can
  // have been. A lone run of three pays 15 and allows at most 3 tinks; runs made by the refill
  // raise both sides.
  EXPECT_LE(played("match3_coin") * 5, static_cast<int>(model().userScore));
  hosted.game->toShake();
  EXPECT_EQ(played("match3_shake"), 1);
}

}  // namespace

namespace {

class MatchThreeRoundTrips : public test::MatchThreeTest {};

// Started, played into a swap and its effects, and torn down, ten times over:
// every live count of the engine is back where it was.
TEST_F(MatchThreeRoundTrips, LeaveNothingBehind) {
  auto roundTrip = [&] {
    evaluated(kOneMove);
    click(2, 0);
    click(3, 0);
    waitMs(900);
    stop();
    waitMs(100);
  };
  // The first round is not measured, so whatever is created once and then kept belongs to the
  // baseline. After ten more rounds, even one object left behind per round would show as 10 too
  // many.
  roundTrip();
  const engine::LiveCounts before = ctx.liveCounts();
  for (int i = 0; i < 10; ++i) roundTrip();
  EXPECT_EQ(ctx.liveCounts(), before);
}

}  // namespace
