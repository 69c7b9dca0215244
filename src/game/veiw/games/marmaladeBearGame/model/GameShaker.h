#pragma once

#include <array>
#include <functional>
#include <memory>

#include "game/veiw/games/marmaladeBearGame/model/GameShakerAloneAr.h"

namespace game::match3 {

// The shake: tiles paired with random free neighbours (at most 40 pairs),
// dealt in turn to ten sequences that run side by side.
class GameShaker : public std::enable_shared_from_this<GameShaker> {
 public:
  static constexpr unsigned kSequences = 10;
  // `ready` runs once every sequence has ended.
  static std::shared_ptr<GameShaker> start(std::function<void()> ready);
  explicit GameShaker(std::function<void()> ready);

  void aloneShakerReady(unsigned num);
  std::size_t pairCount() const { return pairCount_; }

 private:
  void begin();

  std::function<void()> ready_;
  std::array<std::shared_ptr<GameShakerAloneAr>, kSequences> arShakers_;
  std::size_t pairCount_ = 0;
};

}  // namespace game::match3
