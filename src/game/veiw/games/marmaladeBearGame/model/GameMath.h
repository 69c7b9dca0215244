#pragma once

#include <vector>

#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceBase.h"

namespace game::match3 {

// A line of tiles (a run, a pair, a hint) and the board: its columns, column 0
// first, each from row 0 (the bottom) up.
using SliceLine = std::vector<SlicePtr>;
using SliceGrid = std::vector<SliceLine>;

// The rules of the board, on the tiles' kinds and their recorded cells. Every
// cell holds a tile whenever they run.
namespace GameMath {

// The line cut into runs of equal kinds, in line order.
std::vector<SliceLine> CatchInRow(const SliceLine& line);
// Marks and values the tiles of every run of three or more (columns first,
// then rows) and returns those runs; runs of two go to `pairs`.
std::vector<SliceLine> CatcthWin(const SliceGrid& grid, std::vector<SliceLine>& pairs);
// Looks for one swap that makes a run of three: pairs get a third tile that
// a swap brings beside them; failing that, `pairs` becomes the split triples.
bool CatchForNext(const SliceGrid& grid, std::vector<SliceLine>& pairs);
bool CatchForNextAlone(const SliceGrid& grid, SliceLine& pair);
bool CatchForNextAloneInLine(const SliceGrid& grid, SliceLine& pair);
bool CatchFor3Alone(const SliceGrid& grid, std::vector<SliceLine>& found);

// A run lies in a column when its first two tiles share one.
bool isColumnRun(const SliceLine& run);

}  // namespace GameMath
}  // namespace game::match3
