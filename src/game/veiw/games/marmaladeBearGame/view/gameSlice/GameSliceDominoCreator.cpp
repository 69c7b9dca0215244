/*
 * Builds a tile from two pictures looked up by name: selected tiles share one background, others
 * have one per kind, so plain kind 4 takes podlElem4 and fruitIco_04. The fruit is added second to
 * lie on top.
 */
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceDominoCreator.h"

#include <string>

#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace game::match3 {

GameSliceDominoCreator::GameSliceDominoCreator(unsigned kind, bool selected) {
  auto& model = GameModel::getInstance();
  const std::string k = std::to_string(kind);
  background_ = std::make_shared<engine::Bitmap>(
      model.picture(selected ? "podlElemSelected" : "podlElem" + k));
  fruit_ = std::make_shared<engine::Bitmap>(model.picture("fruitIco_0" + k));
  addChild(background_);
  addChild(fruit_);
}

void GameSliceDominoCreator::toDelete() {
  removeChildren();
  background_.reset();
  fruit_.reset();
}

}  // namespace game::match3
