/*
 * Finds the winning runs on the board and, for a board at rest, a possible next move. CatcthWin
 * cuts every column and row into runs, marks the winners in place and hands the pairs to its
 * caller. CatchForNext then tries to extend those pairs, and scans for split triples only when no
 * pair can be extended. The searches start from the cell recorded in a pair's first tile, so the
 * records must agree with the grid.
 */
#include "game/veiw/games/marmaladeBearGame/model/GameMath.h"

#include <cstddef>
#include <utility>

#include "engine/core/context.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace game::match3::GameMath {

namespace {

using Cell = std::pair<int, int>;

// The tile at a cell, or nothing outside the board.
const SlicePtr* at(const SliceGrid& grid, int c, int r) {
  // Callers may probe cells such as c - 1 or r + 3 without checks of their own. The result points
  // into the grid and holds only while the grid is unchanged.
  if (c < 0 || r < 0 || c >= static_cast<int>(grid.size())) return nullptr;
  const auto& column = grid[static_cast<std::size_t>(c)];
  if (r >= static_cast<int>(column.size())) return nullptr;
  const auto& tile = column[static_cast<std::size_t>(r)];
  return tile ? &tile : nullptr;
}

bool holdsKind(const SliceGrid& grid, int c, int r, unsigned kind) {
  const auto* tile = at(grid, c, r);
  return tile && (*tile)->bearTypeNum == kind;
}

// Appends to `pair` one of the cells that hold its kind, chosen at random.
bool addOneOf(const SliceGrid& grid, SliceLine& pair, std::initializer_list<Cell> cells) {
  const unsigned kind = pair.front()->bearTypeNum;
  SliceLine candidates;
  for (const auto& [c, r] : cells)
    if (holdsKind(grid, c, r, kind)) candidates.push_back(*at(grid, c, r));
  if (candidates.empty()) return false;
  // The draw is below 1, so the index stays in range: 0.5 with 3 candidates picks index 1.
  const auto pick = static_cast<std::size_t>(engine::Context::current().random().next() *
                                             static_cast<double>(candidates.size()));
  pair.push_back(candidates[pick]);
  return true;
}

void collectRuns(const SliceLine& line, std::vector<SliceLine>& winners,
                 std::vector<SliceLine>& pairs) {
  for (auto& run : CatchInRow(line)) {
    if (run.size() >= 3) {
      const unsigned value = run.size() == 4   ? GameModel::WIN_BALL_FOR_4
                             : run.size() == 5 ? GameModel::WIN_BALL_FOR_5
                                               : GameModel::WIN_BALL_FOR_3;
      // A tile where a column run and a row run cross is marked and valued once by each.
      for (const auto& tile : run) {
        tile->win = true;
        tile->raiseWinBall(value);
      }
      winners.push_back(std::move(run));
    } else if (run.size() == 2) {
      pairs.push_back(std::move(run));
    }
  }
}

}  // namespace

bool isColumnRun(const SliceLine& run) {
  return run.size() >= 2 && run[0]->stb == run[1]->stb;
}

std::vector<SliceLine> CatchInRow(const SliceLine& line) {
  std::vector<SliceLine> runs;
  for (const auto& tile : line) {
    // Kinds 1 1 2 1 give runs of two, one and one. Single tiles stay in the result here, and
    // collectRuns passes over them.
    if (runs.empty() || runs.back().back()->bearTypeNum != tile->bearTypeNum) runs.emplace_back();
    runs.back().push_back(tile);
  }
  return runs;
}

std::vector<SliceLine> CatcthWin(const SliceGrid& grid, std::vector<SliceLine>& pairs) {
  std::vector<SliceLine> winners;
  for (const auto& column : grid) collectRuns(column, winners, pairs);
  // The first column's height stands for all, so the columns must be equally tall for column[r] to
  // exist.
  const std::size_t rows = grid.empty() ? 0 : grid.front().size();
  SliceLine row;
  for (std::size_t r = 0; r < rows; ++r) {
    row.clear();
    for (const auto& column : grid) row.push_back(column[r]);
    collectRuns(row, winners, pairs);
  }
  return winners;
}

bool CatchForNextAlone(const SliceGrid& grid, SliceLine& pair) {
  // The pair's first tile is its lower or left one, because lines are walked upward and rightward.
  // A column pair at column 4, rows 2 and 3, lacks row 1 or row 4, so a sideways swap can bring a
  // tile from column 3 or 5 at those rows.
  const int c = static_cast<int>(pair[0]->stb), r = static_cast<int>(pair[0]->str);
  if (isColumnRun(pair))
    return addOneOf(grid, pair, {{c - 1, r - 1}, {c + 1, r - 1}, {c - 1, r + 2}, {c + 1, r + 2}});
  return addOneOf(grid, pair, {{c - 1, r - 1}, {c - 1, r + 1}, {c + 2, r - 1}, {c + 2, r + 1}});
}

bool CatchForNextAloneInLine(const SliceGrid& grid, SliceLine& pair) {
  const int c = static_cast<int>(pair[0]->stb), r = static_cast<int>(pair[0]->str);
  // Here the third tile lies one cell beyond the missing one, in the same line. For rows 2 and 3
  // that is row 0, moving up to 1, or row 5, moving down to 4.
  if (isColumnRun(pair)) return addOneOf(grid, pair, {{c, r - 2}, {c, r + 3}});
  return addOneOf(grid, pair, {{c - 2, r}, {c + 3, r}});
}

bool CatchFor3Alone(const SliceGrid& grid, std::vector<SliceLine>& found) {
  const std::size_t before = found.size();
  for (int c = 0; c < static_cast<int>(grid.size()); ++c) {
    for (int r = 0; r < static_cast<int>(grid[static_cast<std::size_t>(c)].size()); ++r) {
      // Read without a test, so every cell must be filled. Looking only upward and rightward meets
      // each split pair once, from its first tile.
      const SlicePtr& a = *at(grid, c, r);
      const unsigned kind = a->bearTypeNum;
      // A gap in a column, filled from either side...
      if (holdsKind(grid, c, r + 2, kind)) {
        for (int side : {c - 1, c + 1})
          if (holdsKind(grid, side, r + 1, kind))
            found.push_back({a, *at(grid, c, r + 2), *at(grid, side, r + 1)});
      }
      // ...or in a row, filled from below or above.
      if (holdsKind(grid, c + 2, r, kind)) {
        for (int level : {r - 1, r + 1})
          if (holdsKind(grid, c + 1, level, kind))
            found.push_back({a, *at(grid, c + 2, r), *at(grid, c + 1, level)});
      }
    }
  }
  // Only triples added by this call count, whatever `found` held before.
  return found.size() > before;
}

bool CatchForNext(const SliceGrid& grid, std::vector<SliceLine>& pairs) {
  bool found = false;
  // The call stands before `|| found` so that every pair is tried even after a hit. Pairs with no
  // third tile stay in the list at size two.
  for (auto& pair : pairs) found = CatchForNextAlone(grid, pair) || found;
  if (found) return true;
  for (auto& pair : pairs) found = CatchForNextAloneInLine(grid, pair) || found;
  if (found) return true;
  // The pairs left here could not be extended; clearing them leaves only full triples.
  pairs.clear();
  return CatchFor3Alone(grid, pairs);
}

}  // namespace game::match3::GameMath
