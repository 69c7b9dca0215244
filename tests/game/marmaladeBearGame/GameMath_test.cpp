/*
 * Checks the match-three rules on plain tiles, with no stage or pictures. Digit strings become a
 * grid indexed by column, then row, and lines of tiles are compared as text such as "0,0 1,0".
 * CatcthWin returns the winning runs, marks their tiles and fills a list of pairs; CatchForNext
 * then works on that same list, so the hint tests must call the two in that order. The other tests
 * call single steps directly: cutting a line, finding split triples, picking one candidate by seed
 * and deciding whether two cells are neighbours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "game/veiw/games/marmaladeBearGame/model/GameFieldSelected.h"
#include "game/veiw/games/marmaladeBearGame/model/GameMath.h"
#include "match3_test_support.h"

using game::match3::GameFieldSelected;
using game::match3::SliceGrid;
using game::match3::SliceLine;
namespace GameMath = game::match3::GameMath;

namespace {

struct WinCase {
  const char* about;
  test::BoardRows board;
  std::vector<std::string> runs;   // the winning runs' cells, in the order found
  std::vector<std::string> pairs;  // the pairs' cells, in the order found
  // (column, row, value) of tiles whose value is checked
  std::vector<std::array<unsigned, 3>> values;
};

void PrintTo(const WinCase& c, std::ostream* os) {
  *os << c.about;
}

// The last string of a board is row 0, the row most cases set up. The length of a run decides the
// value of its tiles: three give 5, four give 10, five give 20, but nine give 5 again. Values do
// not add up: where a row four meets a column three the shared tile has 10, not 15. Column runs
// are listed before row runs.
const WinCase kWinCases[] = {
    {"nine of one kind in a row are one run worth 5 each",
     {"363636363", "636363636", "363636363", "636363636", "363636363", "636363636", "363636363",
      "636363636", "111111111"},
     {"0,0 1,0 2,0 3,0 4,0 5,0 6,0 7,0 8,0"},
     {},
     {{0, 0, 5}, {4, 0, 5}, {8, 0, 5}}},
    {"a four and a three in one row, no pair",
     {"363636363", "636363636", "363636363", "636363636", "363636363", "636363636", "363636363",
      "636363636", "222255513"},
     {"0,0 1,0 2,0 3,0", "4,0 5,0 6,0"},
     {},
     {{0, 0, 10}, {3, 0, 10}, {4, 0, 5}, {6, 0, 5}, {7, 0, 0}}},
    {"pairs of a row come after the pairs of all columns, in line order",
     {"163636363", "136363636", "363636363", "636363636", "363636363", "636363636", "363636363",
      "636363636", "113144255"},
     {},
     {"0,7 0,8", "0,0 1,0", "4,0 5,0", "7,0 8,0"},
     {}},
    {"the crossing of a row four and a column three carries 10",
     {"363636363", "636363636", "363636363", "636363636", "363636363", "636363636", "463636363",
      "436363636", "444412121"},
     {"0,0 0,1 0,2", "0,0 1,0 2,0 3,0"},
     {},
     {{0, 0, 10}, {0, 2, 5}, {3, 0, 10}}},
    {"a value of 5 never lowers a tile's 20",
     {"363636363", "636363636", "363636363", "636363636", "463636363", "436363636", "463636363",
      "436363636", "444121212"},
     {"0,0 0,1 0,2 0,3 0,4", "0,0 1,0 2,0"},
     {},
     {{0, 0, 20}, {0, 4, 20}, {2, 0, 5}}},
    {"a checkerboard has neither runs nor pairs", test::kChecker, {}, {}, {{0, 0, 0}}},
};

class WinningRuns : public ::testing::TestWithParam<WinCase> {};

// CatcthWin writes its values into the tiles themselves, so the grid is read back after the call.
// Both lists are compared in order, which makes the scan order part of what is fixed here.
TEST_P(WinningRuns, AreFoundInScanOrderAndValued) {
  const auto& c = GetParam();
  const SliceGrid grid = test::plainBoard(c.board);
  std::vector<SliceLine> pairs;
  const auto runs = GameMath::CatcthWin(grid, pairs);
  std::vector<std::string> runCells, pairCells;
  for (const auto& run : runs) runCells.push_back(test::cells(run));
  for (const auto& pair : pairs) pairCells.push_back(test::cells(pair));
  EXPECT_EQ(runCells, c.runs);
  EXPECT_EQ(pairCells, c.pairs);
  for (const auto& [col, row, value] : c.values) {
    EXPECT_EQ(grid[col][row]->winBall, value) << col << "," << row;
    // The flag must agree with the value, so an entry with value 0, such as column 7 in the second
    // case, also proves that a tile outside the runs stays unmarked.
    EXPECT_EQ(grid[col][row]->win, value > 0) << col << "," << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, WinningRuns, ::testing::ValuesIn(kWinCases));

TEST(GameMathRuns, ALineIsCutWhereverTheKindChanges) {
  const auto grid =
      test::plainBoard({"111111111", "111111111", "111111111", "111111111", "111111111",
                        "111111111", "111111111", "111111111", "112223121"});
  // Only row 0, "112223121", goes into the line. It is cut into pieces of 2, 3, 1, 1, 1 and 1
  // tiles: single tiles come back as pieces too, and the last piece is closed by the end of the
  // line.
  SliceLine row;
  for (const auto& column : grid) row.push_back(column[0]);
  std::vector<std::string> runs;
  for (const auto& run : GameMath::CatchInRow(row)) runs.push_back(test::cells(run));
  EXPECT_EQ(runs, (std::vector<std::string>{"0,0 1,0", "2,0 3,0 4,0", "5,0", "6,0", "7,0", "8,0"}));
}

struct HintCase {
  const char* about;
  test::BoardRows board;
  bool found;
  // Every entry of the list after the search, in order.
  std::vector<std::string> entries;
};

void PrintTo(const HintCase& c, std::ostream* os) {
  *os << c.about;
}

const HintCase kHintCases[] = {
    {"a row pair at columns 0 and 1 finds its in-line third at column 3, none on its left",
     {"363636363", "636363636", "363636363", "636363636", "363636363", "636363636", "363636363",
      "636363636", "112134343"},
     true,
     {"0,0 1,0 3,0"}},
    {"a column pair at rows 7 and 8 finds nothing above it; another pair finds its third",
     {"163636363", "136363636", "363636363", "636363636", "363636363", "636363636", "363636363",
      "636363636", "113144255"},
     true,
     {"0,7 0,8", "0,0 1,0 3,0", "4,0 5,0", "7,0 8,0"}},
    {"a diagonal third wins over any in-line one, and every pair is examined",
     {"363636363", "636363636", "363636363", "636363636", "363636363", "636363636", "363636363",
      "636463636", "114144242"},
     true,
     {"0,0 1,0", "4,0 5,0 3,1"}},
    {"a board without pairs goes straight to the split triples", test::kChecker, true, {}},
    {"a board without any move finds nothing", test::kNoMove, false, {}},
};

class HintSearch : public ::testing::TestWithParam<HintCase> {
 protected:
  // The search takes no context as an argument yet draws random numbers, as the seeded test below
  // shows, so a context is kept alive for each case.
  engine::Context ctx;
};

TEST_P(HintSearch, FollowsItsSteps) {
  const auto& c = GetParam();
  const SliceGrid grid = test::plainBoard(c.board);
  std::vector<SliceLine> pairs;
  GameMath::CatcthWin(grid, pairs);
  EXPECT_EQ(GameMath::CatchForNext(grid, pairs), c.found);
  // An empty list in the case means that the entries are not compared, not that they must be
  // empty; such cases check the returned flag alone.
  if (c.entries.empty()) return;
  std::vector<std::string> entries;
  for (const auto& entry : pairs) entries.push_back(test::cells(entry));
  EXPECT_EQ(entries, c.entries);
}

INSTANTIATE_TEST_SUITE_P(Boards, HintSearch, ::testing::ValuesIn(kHintCases));

TEST(HintSearchSplitTriples, ColumnGapsThenRowGapsCellByCell) {
  engine::Context ctx;
  const SliceGrid grid = test::plainBoard(test::kChecker);
  std::vector<SliceLine> found;
  ASSERT_TRUE(GameMath::CatchFor3Alone(grid, found));
  // The checkerboard holds many more triples; only the first three are fixed, enough to show that
  // both gaps of cell 0,0 come before cell 0,1 is tried.
  ASSERT_GE(found.size(), 3u);
  EXPECT_EQ(test::cells(found[0]), "0,0 0,2 1,1");  // column gap, right side
  EXPECT_EQ(test::cells(found[1]), "0,0 2,0 1,1");  // row gap, from above
  EXPECT_EQ(test::cells(found[2]), "0,1 0,3 1,2");
}

TEST(HintSearchRandomPick, ChoosesAmongAPairsCandidatesWithTheSeed) {
  // The pair at rows 3 and 4 of column 4 has all four diagonal cells of its kind.
  const test::BoardRows board = {"363636363", "636363636", "363636363", "636161636", "363616363",
                                 "636313636", "363131363", "636363636", "363636363"};
  std::vector<std::string> picks;
  // With four equally likely candidates, one of them would be missed by 40 picks about once in
  // 100,000 tries. The seeds are fixed, so a run can be repeated.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Context ctx;
    ctx.random().reseed(seed);
    const SliceGrid grid = test::plainBoard(board);
    SliceLine pair = {grid[4][3], grid[4][4]};
    ASSERT_TRUE(GameMath::CatchForNextAlone(grid, pair));
    // The chosen tile is appended to the pair, so it is at index 2; the assertion before keeps
    // this from reading past a pair that found nothing.
    picks.push_back(test::cells({pair[2]}));
  }
  for (const char* cell : {"3,2", "5,2", "3,5", "5,5"})
    EXPECT_NE(std::find(picks.begin(), picks.end(), cell), picks.end()) << cell;
}

struct NearCase {
  unsigned c1, r1, c2, r2;
  bool near;
};

TEST(GameFieldSelectedNear, OnlyOrthogonalNeighboursAndNeverAcrossAnEdge) {
  // The coordinates are unsigned, so a difference taken across 0 would wrap round. The pairs of
  // column 0 with 8 and row 0 with 8 guard the edges, and 4,4 with itself shows that a cell is not
  // its own neighbour.
  const NearCase cases[] = {{4, 4, 4, 5, true},  {4, 4, 4, 3, true},  {4, 4, 5, 4, true},
                            {4, 4, 3, 4, true},  {4, 4, 5, 5, false}, {4, 4, 4, 4, false},
                            {4, 4, 4, 6, false}, {0, 3, 8, 3, false}, {8, 3, 0, 3, false},
                            {2, 0, 2, 8, false}, {0, 0, 1, 0, true},  {0, 0, 0, 1, true}};
  for (const auto& c : cases)
    EXPECT_EQ(GameFieldSelected(c.c1, c.r1).near(c.c2, c.r2), c.near)
        << c.c1 << "," << c.r1 << " / " << c.c2 << "," << c.r2;
}

}  // namespace
