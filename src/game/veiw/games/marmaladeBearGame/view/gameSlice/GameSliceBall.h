#pragma once

#include <functional>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/pixel_buffer.h"
#include "engine/time/timer.h"

namespace game::match3 {

// A coin of 5, 10 or 20: it pops up where its tile was, wobbles, and flies
// to the score, shrinking away; its value counts once it has gone.
class GameSliceBall : public engine::Node {
 public:
  // `ready` is told the coin's number when it has shrunk away.
  GameSliceBall(std::function<void(unsigned)> ready, unsigned ball, unsigned num, int pointX,
                int pointY, double t1, double t2);
  static std::shared_ptr<GameSliceBall> create(std::function<void(unsigned)> ready, unsigned ball,
                                               unsigned num, int pointX, int pointY, double t1,
                                               double t2);
  void toDelete();

  const unsigned ball;
  const unsigned num;

 private:
  void start();
  void popUp();
  void fly();

  std::function<void(unsigned)> ready_;
  int pointX_, pointY_;
  double t1_, t2_;
  std::shared_ptr<engine::Bitmap> bitm_;
  std::unique_ptr<engine::Timer> timerWorStartMove_;
  engine::SubscriptionBag subs_;
};

}  // namespace game::match3
