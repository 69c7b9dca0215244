#pragma once

#include <functional>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/time/timer.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceDominoCreator.h"

namespace game::match3 {

// The chip a run of four earns: a plate with a fruit in a round window that
// grows in the run's middle and flies off to the top.
class GameWinChip : public engine::Node {
 public:
  GameWinChip(std::function<void(unsigned)> ready, unsigned ball, unsigned num, int pointX,
              int pointY, double t1, double t2);
  static std::shared_ptr<GameWinChip> create(std::function<void(unsigned)> ready, unsigned num);
  void toDelete();

  const unsigned ball;
  const unsigned num;

 private:
  void start();
  void grow();
  void fly();

  std::function<void(unsigned)> ready_;
  int pointX_, pointY_;
  double t1_, t2_;
  std::shared_ptr<engine::Node> picture_;
  std::shared_ptr<GameSliceDominoCreator> fruit_;
  std::unique_ptr<engine::Timer> timer_;
  engine::SubscriptionBag subs_;
};

}  // namespace game::match3
