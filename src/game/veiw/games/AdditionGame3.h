#pragma once

#include <memory>

#include "game/veiw/games/AdditionGame.h"
#include "game/veiw/games/gameBirds/KnockDownHost.h"

namespace game {

// Hosts the knock-down game: its shell under the 800 by 400 mask with the
// splash above; it runs until the hub closes.
class AdditionGame3 : public AdditionGame {
 public:
  explicit AdditionGame3(Games* prevObj);

  void toCreate() override { knockDown_->toCreate(); }
  void toDelete() override { knockDown_->toDelete(); }

  const std::shared_ptr<KnockDownHost>& knockDown() const { return knockDown_; }

 private:
  std::shared_ptr<KnockDownHost> knockDown_ = std::make_shared<KnockDownHost>();
};

}  // namespace game
