/*
 * Pairs tiles with random neighbours, deals the pairs in turn to the sequences and starts those
 * side by side. Each sequence reports its number to aloneShakerReady() when its pairs are used up,
 * and the last report runs the callback given to start(). Exchanges rewrite the grid as they end,
 * but not the cells recorded in the tiles, so whoever receives the callback has to recompute
 * those.
 */
#include "game/veiw/games/marmaladeBearGame/model/GameShaker.h"

#include <algorithm>
#include <vector>

#include "engine/core/context.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace game::match3 {

std::shared_ptr<GameShaker> GameShaker::start(std::function<void()> ready) {
  auto shaker = std::make_shared<GameShaker>(std::move(ready));
  shaker->begin();
  return shaker;
}

GameShaker::GameShaker(std::function<void()> ready) : ready_(std::move(ready)) {}

void GameShaker::begin() {
  const auto& grid = GameModel::getInstance().arSlicesMc;
  auto& random = engine::Context::current().random();
  for (const auto& column : grid)
    for (const auto& tile : column) tile->selectForShake = false;
  auto tileAt = [&](int c, int r) -> SlicePtr {
    if (c < 0 || r < 0 || c >= static_cast<int>(grid.size()) ||
        r >= static_cast<int>(grid[static_cast<std::size_t>(c)].size()))
      return nullptr;
    return grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
  };
  std::array<std::vector<GameShakerAloneAr::Pair>, kSequences> groups;
  unsigned k = 0;
  for (int c = 0; c < static_cast<int>(grid.size()); ++c) {
    // Starting at c % 2 and stepping by 2 visits the cells with an even c + r, while their
    // neighbours have an odd sum. So t cannot have been taken as a partner earlier, and only the
    // neighbours need the selectForShake check.
    for (int r = c % 2; r < static_cast<int>(grid[static_cast<std::size_t>(c)].size()); r += 2) {
      const SlicePtr& t = grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
      std::vector<SlicePtr> free;
      for (auto n : {tileAt(c, r - 1), tileAt(c, r + 1), tileAt(c + 1, r), tileAt(c - 1, r)})
        if (n && !n->selectForShake) free.push_back(n);
      if (free.empty()) continue;
      // With three free neighbours a draw of 0.5 gives 1.5, cut to index 1. The draw must stay
      // below 1.
      const auto& partner =
          free[static_cast<std::size_t>(random.next() * static_cast<double>(free.size()))];
      t->selectForShake = partner->selectForShake = true;
      groups[k].emplace_back(t, partner);
      k = (k + 1) % kSequences;
      ++pairCount_;
    }
  }
  std::weak_ptr<GameShaker> weak = weak_from_this();
  for (unsigned i = 0; i < kSequences; ++i) {
    arShakers_[i] = GameShakerAloneAr::start(
        [weak](unsigned n) {
          if (auto self = weak.lock()) self->aloneShakerReady(n);
        },
        std::move(groups[i]), i);
  }
}

void GameShaker::aloneShakerReady(unsigned num) {
  // The emptied slot doubles as the mark that this sequence has ended.
  arShakers_[num].reset();
  if (std::all_of(arShakers_.begin(), arShakers_.end(), [](const auto& s) { return !s; }) && ready_)
    ready_();
}

}  // namespace game::match3
