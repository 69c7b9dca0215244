/*
 * A half-size picture button that passes a click to the game's toShake. The click subscription is
 * itself the enabled state, so toEnabled drops it first and restores it together with full opacity
 * when switched on.
 */
#include "game/veiw/games/marmaladeBearGame/view/mainMenu/ShakeBott.h"

#include "game/GameAssets.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"
#include "game/veiw/games/marmaladeBearGame/view/GameBody.h"

namespace game::match3 {

ShakeBott::ShakeBott() : bitm_(std::make_shared<engine::Bitmap>(createBitmapData("randomBitm"))) {
  bitm_->name = "bitm";
  bitm_->scaleX = bitm_->scaleY = 0.5;
  addChild(bitm_);
  buttonMode = true;
  toEnabled(false);
}

void ShakeBott::toEnabled(bool on) {
  click_.reset();
  alpha = DISABLED_ALPHA;
  if (!on) return;
  alpha = 1;
  click_ = onPointer(engine::events::kClick, [](engine::PointerEvent&) {
    // The game is held weakly: a click after it has gone does nothing.
    if (auto game = GameModel::getInstance().game.lock()) game->toShake();
  });
}

void ShakeBott::toDelete() {
  toEnabled(false);
  removeChildren();
  if (bitm_ && bitm_->buffer()) bitm_->buffer()->dispose();
  bitm_.reset();
}

}  // namespace game::match3
