// What the match-three rules cost per evaluation of the board: finding the
// runs and pairs, then searching for a move for the hint, on random boards
// (a fresh board each iteration, drawn outside the timing). Boards without
// runs are where the hint search runs in full, so they are measured apart.
//
// The frame-time case (a run of five with a full refill against the care
// scene) builds the game with game::createMiniGameAlone("match-three") inside
// a Context with a stage.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/context.h"
#include "game/veiw/games/marmaladeBearGame/model/GameMath.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace {

using game::match3::GameModel;
using game::match3::SliceGrid;
using game::match3::SliceLine;
namespace GameMath = game::match3::GameMath;

SliceGrid randomBoard() {
  SliceGrid grid(GameModel::GAME_STB);
  for (unsigned c = 0; c < GameModel::GAME_STB; ++c) {
    for (unsigned r = 0; r < GameModel::GAME_STR; ++r) {
      auto tile = std::make_shared<game::match3::GameSliceBase>(GameModel::randomKind());
      tile->stb = c;
      tile->str = r;
      grid[c].push_back(tile);
    }
  }
  return grid;
}

// One evaluation as the board makes it: runs first, the hint only without runs.
bool evaluate(const SliceGrid& grid) {
  std::vector<SliceLine> pairs;
  if (!GameMath::CatcthWin(grid, pairs).empty()) return true;
  return GameMath::CatchForNext(grid, pairs);
}

void BM_EvaluationOfRandomBoards(benchmark::State& state) {
  engine::Context ctx;
  ctx.random().reseed(7);
  std::vector<SliceGrid> boards;
  for (int i = 0; i < 256; ++i) boards.push_back(randomBoard());
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& grid = boards[i++ % boards.size()];
    // Marks from the last pass over this board stay; they change no outcome.
    benchmark::DoNotOptimize(evaluate(grid));
  }
}
BENCHMARK(BM_EvaluationOfRandomBoards)->Unit(benchmark::kMicrosecond);

void BM_HintSearchOnBoardsWithoutRuns(benchmark::State& state) {
  engine::Context ctx;
  ctx.random().reseed(11);
  std::vector<SliceGrid> boards;
  while (boards.size() < 256) {
    auto grid = randomBoard();
    std::vector<SliceLine> pairs;
    if (GameMath::CatcthWin(grid, pairs).empty()) boards.push_back(std::move(grid));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& grid = boards[i++ % boards.size()];
    std::vector<SliceLine> pairs;
    GameMath::CatcthWin(grid, pairs);
    benchmark::DoNotOptimize(GameMath::CatchForNext(grid, pairs));
  }
}
BENCHMARK(BM_HintSearchOnBoardsWithoutRuns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
