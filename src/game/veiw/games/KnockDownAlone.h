#pragma once

#include <memory>

#include "game/veiw/games/MiniGamesAlone.h"
#include "game/veiw/games/gameBirds/KnockDownHost.h"

namespace game {

// The knock-down game alone on the canvas, exactly where and as the hub shows it.
class KnockDownAlone : public MiniGameAlone {
 public:
  KnockDownAlone();
  void toDelete() override;
  const std::shared_ptr<KnockDownHost>& host() const { return host_; }

 private:
  std::shared_ptr<KnockDownHost> host_;
};

std::shared_ptr<MiniGameAlone> createKnockDownAlone();

}  // namespace game
