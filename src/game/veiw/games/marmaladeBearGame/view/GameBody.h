#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "game/veiw/games/marmaladeBearGame/view/Game2SlicesMover.h"

namespace game::match3 {

class GameBott;
class GameField;
class GamePodl;
class GameShaker;

// The match-three game's root: the cells, the board and the input surface,
// and the turn: selection, swap, evaluation or swap back, and the shake.
class GameBody : public engine::Node, public IMoveOwner {
 public:
  static std::shared_ptr<GameBody> create();
  GameBody();

  void wasTwoSelected();
  void moveReady(bool back) override { moveReady(back, false); }
  void moveReady(bool back, bool afterShake);
  void toShake();
  void shakeReady();
  void toDelete();

  const std::shared_ptr<GameField>& gameField() const { return gameField_; }
  const std::shared_ptr<GameBott>& gameBott() const { return gameBott_; }
  const std::shared_ptr<GameShaker>& gameShaker() const { return gameShaker_; }
  const std::shared_ptr<Game2SlicesMover>& sliceMover() const { return sliceMover_; }

  // What the game shows of itself in dumps: the board's kinds row by row from
  // the top, the score, the selection and where the turn stands.
  static nlohmann::json inspect();

 private:
  void build();
  void toIdle();
  std::weak_ptr<IMoveOwner> asOwner();

  std::shared_ptr<GamePodl> gamePodl_;
  std::shared_ptr<GameField> gameField_;
  std::shared_ptr<GameBott> gameBott_;
  std::shared_ptr<GameShaker> gameShaker_;
  std::shared_ptr<Game2SlicesMover> sliceMover_;
  engine::Subscription inspector_;
};

}  // namespace game::match3
