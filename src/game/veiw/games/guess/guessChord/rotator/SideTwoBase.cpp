#include "game/veiw/games/guess/guessChord/rotator/SideTwoBase.h"

#include <string>

#include "game/GameAssets.h"

namespace game {

std::string SideTwoBase::iconSymbol(std::uint32_t picType) {
  return "icons" + std::to_string(picType + 1);
}

void SideTwoBase::toCreate() {
  createColour();
  fillCard(0xFF0000);
  icon_ = std::make_shared<engine::Bitmap>(createBitmapData(iconSymbol(settObj_->picType)));
  icon_->name = "icon";
  // Drawn a quarter turn clockwise: the open card's own quarter turn the other
  // way sets it upright again.
  icon_->rotation = 90;
  icon_->x = ICON_X;
  addChild(icon_);
}

void SideTwoBase::toDelete() {
  SideAbstract::toDelete();
  icon_.reset();
}

}  // namespace game
