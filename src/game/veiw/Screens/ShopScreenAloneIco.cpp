/*
 * Builds a product card hidden, waits on a one-shot timer, then shows the card and subscribes it
 * to presses and clicks. A click hands the card's number to the shop, which is held by reference
 * and so must outlive the card.
 */
#include "game/veiw/Screens/ShopScreenAloneIco.h"

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/ScreenKit.h"
#include "game/veiw/Screens/ShopScreen.h"

namespace game {

ShopScreenAloneIco::ShopScreenAloneIco(ShopScreen& prevObj, std::uint32_t num)
    : prevObj_(prevObj), num_(num), mc_(createClip(SYMBOL)) {
  name = "ico" + std::to_string(num_);
  mc_->name = "mc";
  mc_->gotoAndStop(static_cast<int>(num_) + 1);
  addChild(mc_);
  // The whole card takes the finger, not only its ink.
  const engine::Rect box = mc_->bounds(mc_.get());
  bott_ = std::make_shared<engine::Shape>();
  bott_->name = "bott";
  bott_->graphics().beginFill(0x000000, 0);
  // The area starts at 0, 0, the art's origin, and reaches to the far edges of what is drawn.
  bott_->graphics().drawRect(0, 0, box.right(), box.bottom());
  bott_->buttonMode = true;
  addChild(bott_);
  visible = false;

  // A random number of 0.5, for example, gives 1000 x (0.1667 + 0.1), about 267 ms.
  const double delay =
      SHOW_MS * (engine::Context::current().random().next() * SHOW_SPREAD + SHOW_FIRST);
  timer_ = std::make_unique<engine::Timer>(delay, 1);
  timerDone_ = timer_->onComplete([this] { show(); });
  timer_->start();
}

void ShopScreenAloneIco::show() {
  timerDone_.reset();
  timer_.reset();
  visible = true;
  toEnabled(true);
}

void ShopScreenAloneIco::toEnabled(bool on) {
  subs_.clear();
  if (!on) return;
  subs_ += bott_->onPointer(engine::events::kPointerDown,
                            [](engine::PointerEvent&) { playClickSound(); });
  subs_ += bott_->onPointer(engine::events::kClick,
                            [this](engine::PointerEvent&) { prevObj_.iconWasClick(num_); });
}

void ShopScreenAloneIco::toDelete() {
  // The shop may close before the delay is over; stopping the timer keeps show from running on a
  // dismantled card.
  if (timer_) timer_->stop();
  timerDone_.reset();
  timer_.reset();
  subs_.clear();
  removeChildren();
}

}  // namespace game
