/*
 * Takes a coin through three stages, each started by the end of the one before: a timer, an
 * elastic pop-up tween and the shared reward flight. The owner hears of it once, at the end of the
 * flight, and is expected to call toDelete, which can also cut the coin short at any stage.
 */
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceBall.h"

#include <string>
#include <utility>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameRewardFlight.h"

namespace game::match3 {

GameSliceBall::GameSliceBall(std::function<void(unsigned)> ready, unsigned ball, unsigned num,
                             int pointX, int pointY, double t1, double t2)
    : ball(ball),
      num(num),
      ready_(std::move(ready)),
      pointX_(pointX),
      pointY_(pointY),
      t1_(t1),
      t2_(t2) {
  bitm_ = std::make_shared<engine::Bitmap>(
      GameModel::getInstance().picture("coin" + std::to_string(ball)), true);
  // Centres the picture on the coin's position in whole pixels, so it shrinks about its middle: a
  // width of 25 gives -12.
  bitm_->x = -static_cast<int>(bitm_->ownBounds().width / 2);
  bitm_->y = -static_cast<int>(bitm_->ownBounds().height / 2);
  addChild(bitm_);
  // Zero height keeps the coin unseen until popUp.
  scaleY = 0;
}

std::shared_ptr<GameSliceBall> GameSliceBall::create(std::function<void(unsigned)> ready,
                                                     unsigned ball, unsigned num, int pointX,
                                                     int pointY, double t1, double t2) {
  auto coin = std::make_shared<GameSliceBall>(std::move(ready), ball, num, pointX, pointY, t1, t2);
  coin->start();
  return coin;
}

void GameSliceBall::start() {
  // Seconds become milliseconds, so 0.5 waits 500 ms, and the timer fires once.
  timerWorStartMove_ = std::make_unique<engine::Timer>(t1_ * 1000, 1);
  subs_ += timerWorStartMove_->onComplete([this] { popUp(); });
  timerWorStartMove_->start();
}

void GameSliceBall::popUp() {
  // Read now rather than at construction, because the win layer places the coin after create
  // returns. From a rest of 100 it jumps to 120 and springs back.
  const double restY = y;
  y += 20;
  std::weak_ptr<engine::Node> weak = weak_from_this();
  engine::Context::current().tweens().add(
      shared_from_this(), {{"y", restY}, {"scaleY", 1}},
      {.time = t2_, .transition = engine::Ease::OutElastic, .onComplete = [weak] {
         if (auto self = std::static_pointer_cast<GameSliceBall>(weak.lock())) self->fly();
       }});
}

void GameSliceBall::fly() {
  // The tween belongs to this coin and toDelete removes it, so `this` is valid when the callback
  // runs.
  flyAwayTo(shared_from_this(), subs_, pointX_, pointY_, 0.4, [this] {
    const auto keepAlive = shared_from_this();  // its owner may let it go when told
    if (ready_) ready_(num);
  });
}

void GameSliceBall::toDelete() {
  // The subscription goes before the timer it listens to.
  subs_.clear();
  timerWorStartMove_.reset();
  engine::Context::current().tweens().removeTweens(weak_from_this());
  ready_ = nullptr;
  removeChildren();
  bitm_.reset();
}

}  // namespace game::match3
