/*
 * Shows a yes/no question from a given clip and passes the chosen answer to one callback. Both
 * buttons go through listen, and toDelete cuts the subscriptions before letting the clip go.
 */
#include "game/ResetAskPanel.h"

#include "engine/events/event.h"

namespace game {

ResetAskPanel::ResetAskPanel(std::shared_ptr<engine::Node> clip,
                             std::function<void(bool yes)> answered)
    : mc_(std::move(clip)), answered_(std::move(answered)) {
  name = "resetAsk";
  if (!mc_) mc_ = std::make_shared<engine::Node>();
  mc_->name = SYMBOL;
  addChild(mc_);
  listen("noBott", false);
  listen("yesBott", true);
}

ResetAskPanel::~ResetAskPanel() = default;

void ResetAskPanel::listen(const char* button, bool yes) {
  auto bott = mc_->find(button);
  if (!bott) return;
  bott->buttonMode = true;
  bott->mouseChildren = false;
  subs_ += bott->onPointer(engine::events::kClick, [this, yes](engine::PointerEvent&) {
    // The answer tears this panel down: both it and the answer outlive the call.
    auto keepAlive = shared_from_this();
    // Called through a copy, since toDelete empties answered_.
    if (auto answer = answered_) answer(yes);
  });
}

void ResetAskPanel::toDelete() {
  subs_.clear();
  answered_ = nullptr;
  removeChildren();
  mc_.reset();
}

}  // namespace game
