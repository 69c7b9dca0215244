#include "game/ScreenBase.h"

#include "game/GameAssets.h"
#include "game/PomvaleModel.h"

namespace game {

ScreenBase::ScreenBase() : background_(createClip(BACKGROUND_SYMBOL)) {
  // Stretched to the canvas, whatever size the art was drawn at.
  const engine::Rect art = background_->bounds(background_.get());
  if (!art.empty()) {
    background_->scaleX = PomvaleModel::ORIGINAL_WIDTH / art.width;
    background_->scaleY = PomvaleModel::ORIGINAL_HEIGHT / art.height;
    background_->x = -art.x * background_->scaleX;
    background_->y = -art.y * background_->scaleY;
  }
  addChild(background_);
}

}  // namespace game
