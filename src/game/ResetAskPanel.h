#pragma once

#include <functional>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/node.h"

namespace game {

// The question the clock's reset button asks before it wipes the saved game:
// "Tout recommencer ?" with a cross (keep everything) and a tick (start over).
// A lone tap on the reset button thus changes nothing; a grown-up reads the
// question and answers it. The panel takes every press on it, so nothing
// under it is touched by the way.
//
// Its art, the clip `resetAskPanelMc`, has the buttons `noBott` and `yesBott`.
class ResetAskPanel : public engine::Node {
 public:
  static constexpr const char* SYMBOL = "resetAskPanelMc";

  // `answered` gets true for the tick, false for the cross; the owner then
  // tears the panel down.
  ResetAskPanel(std::shared_ptr<engine::Node> clip, std::function<void(bool yes)> answered);
  ~ResetAskPanel() override;

  void toDelete();

 private:
  void listen(const char* button, bool yes);

  std::shared_ptr<engine::Node> mc_;
  std::function<void(bool)> answered_;
  engine::SubscriptionBag subs_;
};

}  // namespace game
