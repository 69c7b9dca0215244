#pragma once

#include <memory>

#include "engine/display/node.h"
#include "engine/display/shape.h"
#include "game/veiw/games/gameBirds/KnockDownGameClassKav.h"
#include "game/veiw/games/gameBirds/screenObject/Splash.h"

namespace game {

// The knock-down game as its host in the mini-game hub shows it: the game in
// a container under an 800 by 400 mask, the splash above it, unmasked.
class KnockDownHost : public engine::Node {
 public:
  static constexpr double GAME_WIDTH = 800, GAME_HEIGHT = 400;
  // Where the hub puts the host on the canvas: centred at 1.7 times its size.
  static constexpr double HUB_X = 120, HUB_Y = 111, HUB_SCALE = 1.7;

  KnockDownHost();
  void toCreate();
  void toDelete();

  const std::shared_ptr<KnockDownGameClassKav>& game() const { return game_; }
  const std::shared_ptr<Splash>& splash() const { return splash_; }

 private:
  std::shared_ptr<engine::Node> gameCont_;
  std::shared_ptr<KnockDownGameClassKav> game_;
  std::shared_ptr<Splash> splash_;
  std::shared_ptr<engine::Shape> loaderMask_;
};

}  // namespace game
