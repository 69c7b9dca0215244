#pragma once

#include <functional>
#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/node.h"

namespace game::match3 {

// The last leg of a coin or a chip: it eases toward (toX, toY) at every frame
// tick while it shrinks away in `time`, then `arrived` runs. The frame handler
// goes into the reward's own `subs`, and the shrink is a tween of the reward,
// so nothing of it runs once the reward has gone.
void flyAwayTo(const std::shared_ptr<engine::Node>& reward, engine::SubscriptionBag& subs, int toX,
               int toY, double time, std::function<void()> arrived);

}  // namespace game::match3
