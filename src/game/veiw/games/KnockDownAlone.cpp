/*
 * Places the host with the hub's own constants and starts it right in the constructor, so the game
 * runs as soon as the object exists.
 */
#include "game/veiw/games/KnockDownAlone.h"

namespace game {

KnockDownAlone::KnockDownAlone() : host_(std::make_shared<KnockDownHost>()) {
  host_->x = KnockDownHost::HUB_X;
  host_->y = KnockDownHost::HUB_Y;
  host_->scaleX = host_->scaleY = KnockDownHost::HUB_SCALE;
  addChild(host_);
  host_->toCreate();
}

void KnockDownAlone::toDelete() {
  // A second call finds no host and does nothing.
  if (!host_) return;
  host_->toDelete();
  removeChild(host_.get());
  host_.reset();
}

std::shared_ptr<MiniGameAlone> createKnockDownAlone() {
  return std::make_shared<KnockDownAlone>();
}

}  // namespace game
