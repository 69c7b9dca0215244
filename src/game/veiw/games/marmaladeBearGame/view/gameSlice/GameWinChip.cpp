/*
 * Plays a reward chip from nothing to its destination, then reports num. The steps form a chain:
 * the timer set in start runs grow, the end of that tween runs fly, and the end of the flight
 * calls ready_. create begins the chain after make_shared, because grow and fly need shared
 * ownership of the chip. toDelete drops the timer, the tweens and the callback.
 */
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameWinChip.h"

#include <utility>

#include "engine/core/context.h"
#include "engine/display/shape.h"
#include "engine/tween/tweens.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameRewardFlight.h"

namespace game::match3 {

namespace {
constexpr unsigned kChipFruit = 4;  // the chip always shows this fruit
constexpr double kWindowRadius = 38;
}  // namespace

GameWinChip::GameWinChip(std::function<void(unsigned)> ready, unsigned ball, unsigned num,
                         int pointX, int pointY, double t1, double t2)
    : ball(ball),
      num(num),
      ready_(std::move(ready)),
      pointX_(pointX),
      pointY_(pointY),
      t1_(t1),
      t2_(t2),
      picture_(std::make_shared<engine::Node>()) {
  auto plate = std::make_shared<engine::Bitmap>(GameModel::getInstance().picture("coinChips"));
  const double w = plate->ownBounds().width, h = plate->ownBounds().height;
  fruit_ = std::make_shared<GameSliceDominoCreator>(kChipFruit, true);
  // Centres the cell on the plate: with a plate 80 wide and a cell of 60, x is 80 / 2 - 60 / 2 =
  // 10.
  fruit_->x = static_cast<int>(w / 2 - GameModel::GAME_SLICE_WIDTH / 2.0);
  fruit_->y = static_cast<int>(h / 2 - GameModel::GAME_SLICE_WIDTH / 2.0);
  auto window = std::make_shared<engine::Shape>();
  window->graphics().beginFill(0x000000, 1);
  window->graphics().drawCircle(w / 2, h / 2, kWindowRadius);
  picture_->addChild(plate);
  picture_->addChild(fruit_);
  picture_->addChild(window);
  fruit_->setMask(window);
  // Moves the plate's centre to the chip's own origin, so that scaling grows it from the middle
  // and not from a corner.
  picture_->x = -static_cast<int>(w / 2);
  picture_->y = -static_cast<int>(h / 2);
  addChild(picture_);
  scaleX = scaleY = 0;
}

std::shared_ptr<GameWinChip> GameWinChip::create(std::function<void(unsigned)> ready,
                                                 unsigned num) {
  auto chip = std::make_shared<GameWinChip>(std::move(ready), 4, num, GameModel::LIFE_COUNTER_X,
                                            GameModel::LIFE_COUNTER_Y, 1, 2);
  chip->start();
  return chip;
}

void GameWinChip::start() {
  // The timer's delay is t1_ times 1000, so create's 1 becomes 1000, while t2_ goes to the tween
  // unscaled.
  timer_ = std::make_unique<engine::Timer>(t1_ * 1000, 1);
  subs_ += timer_->onComplete([this] { grow(); });
  timer_->start();
}

void GameWinChip::grow() {
  // A weak pointer keeps the tween's callback from holding the chip alive; if the chip has gone,
  // the chain ends here.
  std::weak_ptr<engine::Node> weak = weak_from_this();
  engine::Context::current().tweens().add(
      shared_from_this(), {{"scaleX", 1}, {"scaleY", 1}},
      {.time = t2_, .transition = engine::Ease::OutElastic, .onComplete = [weak] {
         if (auto self = std::static_pointer_cast<GameWinChip>(weak.lock())) self->fly();
       }});
}

void GameWinChip::fly() {
  flyAwayTo(shared_from_this(), subs_, pointX_, pointY_, 0.2, [this] {
    const auto keepAlive = shared_from_this();  // its owner may let it go when told
    subs_.clear();
    if (ready_) ready_(num);
  });
}

void GameWinChip::toDelete() {
  subs_.clear();
  timer_.reset();
  engine::Context::current().tweens().removeTweens(weak_from_this());
  ready_ = nullptr;
  // A repeated call finds fruit_ already null and skips the mask.
  if (fruit_) {
    fruit_->setMask(nullptr);
    fruit_->toDelete();
  }
  removeChildren();
  picture_.reset();
  fruit_.reset();
}

}  // namespace game::match3
