/*
 * Adds the hint flash to the plain tile picture. The colour transform is made on the first
 * toLight, since shared_from_this() cannot be used in a constructor, and toDelete ends it before
 * the base drops the pictures.
 */
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceDominoBitmap.h"

namespace game::match3 {

GameSliceDominoBitmap::GameSliceDominoBitmap(unsigned kind) : GameSliceDominoCreator(kind, false) {}

void GameSliceDominoBitmap::toLight(bool on) {
  if (!col_) col_ = std::make_unique<KavColorTransform>(shared_from_this());
  if (on) {
    col_->cSetTransform({50, 50, 50});
    col_->cSetDynamic({0, 0, 0, 7, 5, 6});
  } else {
    col_->cSetTransform({0, 0, 0});
  }
}

void GameSliceDominoBitmap::toDelete() {
  if (col_) col_->to_delete();
  GameSliceDominoCreator::toDelete();
}

}  // namespace game::match3
