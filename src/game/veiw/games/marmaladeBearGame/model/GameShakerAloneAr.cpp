/*
 * Plays its pairs strictly in order: exchangeCurrent() starts a mover for the pair at cnt_, and
 * the mover's end calls moveReady(), which swaps the two tiles in the grid and then starts the
 * next pair or reports num_.
 */
#include "game/veiw/games/marmaladeBearGame/model/GameShakerAloneAr.h"

#include "engine/core/context.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace game::match3 {

std::shared_ptr<GameShakerAloneAr> GameShakerAloneAr::start(std::function<void(unsigned)> ready,
                                                            std::vector<Pair> pairs, unsigned num) {
  auto sequence = std::make_shared<GameShakerAloneAr>(std::move(ready), std::move(pairs), num);
  sequence->exchangeCurrent();
  return sequence;
}

GameShakerAloneAr::GameShakerAloneAr(std::function<void(unsigned)> ready, std::vector<Pair> pairs,
                                     unsigned num)
    : ready_(std::move(ready)), ar_(std::move(pairs)), num_(num) {}

void GameShakerAloneAr::exchangeCurrent() {
  const auto& [a, b] = ar_[cnt_];
  // A draw of 0.6 gives 0.1 + 0.2 = 0.3, spent once on folding and once more on unfolding.
  const double duration = 0.1 + engine::Context::current().random().next() / 3;
  sliceMover_ = Game2SlicesMover::start(weak_from_this(), false, a, b, duration);
}

void GameShakerAloneAr::moveReady(bool /*back*/) {
  // The tiles keep their recorded cells until the shake's end recomputes them.
  auto& grid = GameModel::getInstance().arSlicesMc;
  const auto& [a, b] = ar_[cnt_];
  // stb and str still name the cells held before the exchange, so each tile is written into the
  // other's cell.
  grid[a->stb][a->str] = b;
  grid[b->stb][b->str] = a;
  sliceMover_.reset();
  if (++cnt_ < ar_.size()) {
    exchangeCurrent();
  } else if (ready_) {
    ready_(num_);
  }
}

}  // namespace game::match3
