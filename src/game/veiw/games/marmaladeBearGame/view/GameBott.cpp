/*
 * Lays a transparent square over the board and, while enabled, turns a click's local position into
 * a column and row for the model.
 */
#include "game/veiw/games/marmaladeBearGame/view/GameBott.h"

#include <cmath>

#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace game::match3 {

GameBott::GameBott() : bott_(std::make_shared<engine::Shape>()) {
  constexpr double side = GameModel::GAME_SLICE_WIDTH * GameModel::GAME_STB;
  bott_->name = "bott";
  bott_->graphics().beginFill(0x000000, 1);
  bott_->graphics().drawRect(0, 0, side, side);
  bott_->alpha = 0;
  addChild(bott_);
}

void GameBott::toEnabled(bool on) {
  // Dropping the old subscription first keeps repeated enabling from stacking handlers.
  click_.reset();
  if (!on) return;
  click_ = bott_->onPointer(engine::events::kClick, [](engine::PointerEvent& e) {
    const double w = GameModel::GAME_SLICE_WIDTH;
    // floor sends -0.5 to -1, which the range check rejects, where a plain cast would give column
    // 0. Rows count from the bottom: with eight rows, a click 2.5 cells down gives 8 - 2 - 1 = 5.
    const int c = static_cast<int>(std::floor(e.localX() / w));
    const int r =
        static_cast<int>(GameModel::GAME_STR) - static_cast<int>(std::floor(e.localY() / w)) - 1;
    if (c < 0 || r < 0 || c >= static_cast<int>(GameModel::GAME_STB) ||
        r >= static_cast<int>(GameModel::GAME_STR))
      return;
    GameModel::getInstance().gameBottWasRelease(static_cast<unsigned>(c), static_cast<unsigned>(r));
  });
}

void GameBott::toDelete() {
  toEnabled(false);
  removeChildren();
  bott_.reset();
}

}  // namespace game::match3
