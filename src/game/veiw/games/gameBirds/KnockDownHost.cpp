/*
 * Builds and takes down the container that shows the game, its mask and the splash. toCreate fills
 * it and toDelete empties it again, leaving the host ready for another toCreate.
 */
#include "game/veiw/games/gameBirds/KnockDownHost.h"

namespace game {

KnockDownHost::KnockDownHost() {
  name = "host";
}

void KnockDownHost::toCreate() {
  gameCont_ = std::make_shared<engine::Node>();
  gameCont_->name = "gameCont";
  addChild(gameCont_);
  game_ = std::make_shared<KnockDownGameClassKav>();
  gameCont_->addChild(game_);
  splash_ = std::make_shared<Splash>();
  gameCont_->addChild(splash_);
  loaderMask_ = std::make_shared<engine::Shape>();
  loaderMask_->name = "loaderMask";
  loaderMask_->graphics().beginFill(0x000000);
  loaderMask_->graphics().drawRect(0, 0, GAME_WIDTH, GAME_HEIGHT);
  loaderMask_->graphics().endFill();
  gameCont_->addChild(loaderMask_);
  // The mask is set on the game alone, not on gameCont_, so the splash is not cut off.
  game_->setMask(loaderMask_);
}

// Each part is tested and then cleared, so a second call, or one before toCreate, does nothing.
void KnockDownHost::toDelete() {
  if (loaderMask_) {
    // The game lets go of the mask before the shape is removed and emptied.
    if (game_) game_->setMask(nullptr);
    gameCont_->removeChild(loaderMask_.get());
    loaderMask_->graphics().clear();
    loaderMask_.reset();
  }
  if (game_) {
    game_->toDelete();
    gameCont_->removeChild(game_.get());
    game_.reset();
  }
  if (splash_) {
    // Its fade, wait and fall end with it.
    splash_->toDelete();
    gameCont_->removeChild(splash_.get());
    splash_.reset();
  }
  if (gameCont_) {
    removeChild(gameCont_.get());
    gameCont_.reset();
  }
}

}  // namespace game
