#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/veiw/games/marmaladeBearGame/view/Game2SlicesMover.h"

namespace game::match3 {

// One of the shake's ten sequences: its pairs exchanged one after another,
// each at a speed of its own.
class GameShakerAloneAr : public IMoveOwner,
                          public std::enable_shared_from_this<GameShakerAloneAr> {
 public:
  using Pair = std::pair<SlicePtr, SlicePtr>;
  static std::shared_ptr<GameShakerAloneAr> start(std::function<void(unsigned)> ready,
                                                  std::vector<Pair> pairs, unsigned num);
  GameShakerAloneAr(std::function<void(unsigned)> ready, std::vector<Pair> pairs, unsigned num);

  void moveReady(bool back) override;
  const std::vector<Pair>& pairs() const { return ar_; }

 private:
  void exchangeCurrent();

  std::function<void(unsigned)> ready_;
  std::vector<Pair> ar_;
  unsigned num_;
  std::size_t cnt_ = 0;
  std::shared_ptr<Game2SlicesMover> sliceMover_;
};

}  // namespace game::match3
