/*
 * Lays one background clip under the board for each column and row and files it in the shared
 * model by column, so other code can reach a cell as arPodl[c][r].
 */
#include "game/veiw/games/marmaladeBearGame/view/GamePodl.h"

#include "game/GameAssets.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace game::match3 {

GamePodl::GamePodl() {
  auto& model = GameModel::getInstance();
  // Starting from fresh empty columns makes the position of a pushed cell equal its row.
  model.arPodl.assign(GameModel::GAME_STB, {});
  for (unsigned c = 0; c < GameModel::GAME_STB; ++c) {
    for (unsigned r = 0; r < GameModel::GAME_STR; ++r) {
      auto cell = createClip("gamePodlSlice");
      cell->x = GameModel::cellX(c);
      cell->y = GameModel::cellY(r);
      if (auto highlight = cell->childByName("select")) highlight->visible = false;
      addChild(cell);
      model.arPodl[c].push_back(cell);
    }
  }
}

void GamePodl::toDelete() {
  auto& model = GameModel::getInstance();
  for (auto& column : model.arPodl) column.clear();
  model.arPodl.clear();
  removeChildren();
}

}  // namespace game::match3
