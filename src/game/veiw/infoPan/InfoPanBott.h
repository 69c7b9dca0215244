#pragma once

#include <functional>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/node.h"

namespace game {

// The one button of a speaking panel (a notice, the greeting, a quiz button):
// a press plays the click, a click reports once and leaves the button inert.
// It takes no input until it is enabled, so a panel still fading in cannot be
// closed by a hurried tap.
class InfoPanBott {
 public:
  InfoPanBott(std::shared_ptr<engine::Node> bott, std::function<void()> onClick);

  void toEnabled(bool on);
  bool enabled() const { return !subs_.empty(); }
  const std::shared_ptr<engine::Node>& node() const { return bott_; }

 private:
  std::shared_ptr<engine::Node> bott_;
  std::function<void()> onClick_;
  engine::SubscriptionBag subs_;
};

}  // namespace game
