/*
 * Drives a turn through callbacks. Two selected cells start a mover, its end arrives in
 * moveReady(), and from there the turn goes to the field's evaluation, to a swap back or to idle.
 * A shake joins the same path through shakeReady(). Input is switched off before each swap or
 * shake and comes back through toIdle() or the field's own moveReady(). The parts find one another
 * through GameModel, which build() fills and toDelete() clears.
 */
#include "game/veiw/games/marmaladeBearGame/view/GameBody.h"

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "game/PomvaleSound.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"
#include "game/veiw/games/marmaladeBearGame/model/GameShaker.h"
#include "game/veiw/games/marmaladeBearGame/view/GameBott.h"
#include "game/veiw/games/marmaladeBearGame/view/GameField.h"
#include "game/veiw/games/marmaladeBearGame/view/GamePodl.h"
#include "game/veiw/games/marmaladeBearGame/view/GameWinField.h"
#include "game/veiw/games/marmaladeBearGame/view/mainMenu/ShakeBott.h"

namespace game::match3 {

std::shared_ptr<GameBody> GameBody::create() {
  auto body = std::make_shared<GameBody>();
  body->build();
  return body;
}

GameBody::GameBody() = default;

// Movers get a weak owner because the body itself holds the mover; a strong one would form a
// cycle.
std::weak_ptr<IMoveOwner> GameBody::asOwner() {
  return std::static_pointer_cast<GameBody>(shared_from_this());
}

void GameBody::build() {
  auto& model = GameModel::getInstance();
  gamePodl_ = std::make_shared<GamePodl>();
  gamePodl_->name = "gamePodl";
  addChild(gamePodl_);
  // The board's first evaluation finds it through the model.
  model.gamePodl = gamePodl_;
  gameField_ = GameField::create();
  gameField_->name = "gameField";
  model.gameField = gameField_;
  addChild(gameField_);
  // Added last, so that it lies above the field and receives the clicks. It starts disabled, and
  // the field enables it when the first placement has settled without a match.
  gameBott_ = std::make_shared<GameBott>();
  gameBott_->name = "gameBott";
  model.gameBott = gameBott_;
  addChild(gameBott_);
  inspector_ = engine::Context::current().inspector().add("matchThree", &GameBody::inspect);
}

void GameBody::toIdle() {
  auto& model = GameModel::getInstance();
  model.state = BoardState::Idle;
  gameBott_->toEnabled(true);
  if (auto shake = model.shakeBott.lock()) shake->toEnabled(true);
}

void GameBody::wasTwoSelected() {
  auto& model = GameModel::getInstance();
  if (auto shake = model.shakeBott.lock()) shake->toEnabled(false);
  gameBott_->toEnabled(false);
  model.state = BoardState::Swapping;
  GameModel::playSound(PomvaleSound::MATCH_THREE_SWAP);
  // With no tiles passed, the mover takes those at select1 and select2.
  sliceMover_ = Game2SlicesMover::start(asOwner());
}

void GameBody::moveReady(bool back, bool afterShake) {
  auto& model = GameModel::getInstance();
  // Set after a swap or a swap back, whose result the model has yet to take over. A shake starts
  // no mover here, and its sequences have already changed the grid.
  if (sliceMover_) {
    sliceMover_->toDelete();
    sliceMover_.reset();
    model.toChangeSlices();
    model.toChangeSelectors();
  }
  if (back) {
    model.toResetSelectors();
    toIdle();
    return;
  }
  std::vector<SliceLine> pairs;
  // Only whether there is a match matters here. GameField::moveReady() searches again and deals
  // with the runs itself.
  if (!GameMath::CatcthWin(model.arSlicesMc, pairs).empty()) {
    model.toResetSelectors();
    gameField_->moveReady();
  } else if (!afterShake) {
    // No match: the same two tiles travel back. That mover reports back = true, so the next call
    // undoes the exchange in the model, clears the selection and ends the turn without another
    // evaluation.
    model.toChangeSelectors();
    model.state = BoardState::SwappingBack;
    sliceMover_ = Game2SlicesMover::start(asOwner(), true);
  } else {
    toIdle();
  }
}

void GameBody::toShake() {
  auto& model = GameModel::getInstance();
  gameBott_->toEnabled(false);
  if (auto shake = model.shakeBott.lock()) shake->toEnabled(false);
  for (const auto& column : model.arSlicesMc)
    for (const auto& tile : column) tile->toLight(false);
  model.state = BoardState::Shaking;
  GameModel::playSound(PomvaleSound::MATCH_THREE_SHAKE);
  std::weak_ptr<engine::Node> weak = weak_from_this();
  gameShaker_ = GameShaker::start([weak] {
    if (auto body = std::static_pointer_cast<GameBody>(weak.lock())) body->shakeReady();
  });
}

void GameBody::shakeReady() {
  // The shake has moved tiles in the grid without touching their stb and str, so these are
  // recomputed from the positions before the board is evaluated.
  gameField_->updateSkiceCoord();
  moveReady(false, true);
}

void GameBody::toDelete() {
  auto& model = GameModel::getInstance();
  inspector_.reset();
  model.toResetSelectors();
  removeChildren();
  // Dropping the movers and the shaker before the tiles go makes their pending callbacks find
  // nothing. The shaker takes its sequences and their movers with it.
  sliceMover_.reset();
  gameShaker_.reset();
  gameField_->toDelete();
  gameBott_->toDelete();
  gamePodl_->toDelete();
  gameField_.reset();
  gameBott_.reset();
  gamePodl_.reset();
  model.gameField.reset();
  model.gameBott.reset();
  model.gamePodl.reset();
  model.releasePictures();
  model.state = BoardState::None;
}

nlohmann::json GameBody::inspect() {
  const auto& model = GameModel::getInstance();
  nlohmann::json board = nlohmann::json::array();
  // Row 0 is the bottom one, so counting down lists the board from the top. A tile of kind 3 shows
  // as '3', an empty slot as '.'.
  for (int r = static_cast<int>(GameModel::GAME_STR) - 1; r >= 0; --r) {
    std::string row;
    for (const auto& column : model.arSlicesMc) {
      const auto i = static_cast<std::size_t>(r);
      row += i < column.size() && column[i] ? static_cast<char>('0' + column[i]->bearTypeNum) : '.';
    }
    board.push_back(row);
  }
  auto cell = [](const std::optional<GameFieldSelected>& s) {
    return s ? nlohmann::json{{"stb", s->stb}, {"str", s->str}} : nlohmann::json(nullptr);
  };
  nlohmann::json hint = nlohmann::json::array();
  if (auto field = model.gameField.lock())
    for (const auto& tile : field->hint()) hint.push_back({{"stb", tile->stb}, {"str", tile->str}});
  nlohmann::json out = {{"board", board},
                        {"score", model.userScore},
                        {"select1", cell(model.select1)},
                        {"select2", cell(model.select2)},
                        {"state", boardStateName(model.state)},
                        {"hint", hint}};
  // These two keys are left out when their object does not exist, while an unset selection is
  // written as null.
  if (auto win = model.gameWinField.lock()) out["coinsInFlight"] = win->coinsInFlight();
  if (auto shake = model.shakeBott.lock()) out["shakeEnabled"] = shake->enabled();
  return out;
}

}  // namespace game::match3
