/*
 * Puts a match-three game into a host node and takes it out again, keeping the shared model's
 * pointers in step. The returned record owns the objects while the model holds only weak pointers,
 * so the caller keeps the record until it passes it to deleteMatchThreeFrom.
 */
#include "game/veiw/games/marmaladeBearGame/MatchThreeHosting.h"

#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"
#include "game/veiw/games/marmaladeBearGame/view/GameBody.h"
#include "game/veiw/games/marmaladeBearGame/view/mainMenu/ShakeBott.h"

namespace game::match3 {

MatchThreeHosted createMatchThreeIn(engine::Node& host) {
  auto& model = GameModel::getInstance();
  MatchThreeHosted hosted;
  model.userScore = 0;
  hosted.gameCont = std::make_shared<engine::Node>();
  hosted.gameCont->name = "gameCont";
  host.addChild(hosted.gameCont);
  hosted.game = GameBody::create();
  hosted.game->name = "game";
  model.game = hosted.game;
  hosted.gameCont->addChild(hosted.game);
  hosted.shakeBott = std::make_shared<ShakeBott>();
  hosted.shakeBott->name = "shakeBott";
  hosted.shakeBott->x = SHAKE_X;
  hosted.shakeBott->y = SHAKE_Y;
  model.shakeBott = hosted.shakeBott;
  host.addChild(hosted.shakeBott);
  return hosted;
}

void deleteMatchThreeFrom(engine::Node& host, MatchThreeHosted& hosted) {
  auto& model = GameModel::getInstance();
  if (hosted.game) {
    // The model's pointers are cleared only after both toDelete calls, so teardown code can still
    // look the game and the button up.
    hosted.gameCont->removeChild(hosted.game.get());
    hosted.game->toDelete();
  }
  if (hosted.shakeBott) {
    hosted.shakeBott->toDelete();
    host.removeChild(hosted.shakeBott.get());
  }
  if (hosted.gameCont) host.removeChild(hosted.gameCont.get());
  model.game.reset();
  model.shakeBott.reset();
  // Drops the record's owning pointers, so a repeated call finds nothing to tear down.
  hosted = {};
}

}  // namespace game::match3
