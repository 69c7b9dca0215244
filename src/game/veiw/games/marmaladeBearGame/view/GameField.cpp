/*
 * Owns the tiles' container and runs the cycle that settles the board. toPlace() drops tiles to
 * their newY, and the last landing calls moveReady(), which looks for runs. Without any it shows a
 * hint and returns input. Otherwise it removes the winners, starts the effects and refills the
 * columns, and winEffectReady() leads back to toPlace(). The grid in GameModel is indexed by
 * column, then by row from the bottom, and has no empty slots when a placement begins.
 */
#include "game/veiw/games/marmaladeBearGame/view/GameField.h"

#include <cmath>
#include <cstddef>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/PomvaleSound.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"
#include "game/veiw/games/marmaladeBearGame/view/GameBott.h"
#include "game/veiw/games/marmaladeBearGame/view/GameWinField.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceDomino.h"
#include "game/veiw/games/marmaladeBearGame/view/mainMenu/ShakeBott.h"

namespace game::match3 {

namespace {
constexpr int kCell = GameModel::GAME_SLICE_WIDTH;
constexpr int kSide = kCell * static_cast<int>(GameModel::GAME_STR);
constexpr unsigned kLines = GameModel::GAME_STB;
}  // namespace

std::shared_ptr<GameField> GameField::create() {
  auto field = std::make_shared<GameField>();
  field->build();
  return field;
}

GameField::GameField()
    : contMc_(std::make_shared<engine::Node>()),
      maskMc_(std::make_shared<engine::Shape>()),
      winMc_(std::make_shared<GameWinField>()) {
  contMc_->name = "contMc";
  maskMc_->name = "maskMc";
  winMc_->name = "winMc";
}

void GameField::build() {
  auto& model = GameModel::getInstance();
  model.gameWinField = winMc_;
  maskMc_->graphics().beginFill(0x000000, 1);
  maskMc_->graphics().drawRect(0, 0, kSide, kSide);
  addChild(contMc_);
  addChild(maskMc_);
  addChild(winMc_);
  // The mask hides the new tiles waiting above the board until they fall into it.
  contMc_->setMask(maskMc_);
  fillFirst();
  toPlace();
}

// Leaves str and newY unset; the callers know the row and fill in what they need.
SlicePtr GameField::newTile(unsigned stb, double x, double y) {
  auto tile = GameSliceDomino::create(GameModel::randomKind());
  tile->x = x;
  tile->y = y;
  tile->stb = stb;
  contMc_->addChild(tile);
  return tile;
}

void GameField::fillFirst() {
  auto& grid = GameModel::getInstance().arSlicesMc;
  grid.assign(kLines, {});
  for (unsigned c = 0; c < kLines; ++c) {
    for (unsigned r = 0; r < GameModel::GAME_STR; ++r) {
      // Tiles are created at their final height, so the first placement only delays the
      // evaluation. The random kinds are not checked for runs here; that evaluation clears them.
      auto tile = newTile(c, GameModel::cellX(c), GameModel::cellY(r));
      tile->str = r;
      tile->newY = GameModel::cellY(r);
      grid[c].push_back(tile);
    }
  }
}

void GameField::toPlace() {
  auto& model = GameModel::getInstance();
  auto& tweens = engine::Context::current().tweens();
  auto& random = engine::Context::current().random();
  model.state = BoardState::Placing;
  // A token for this placement. The tween callbacks hold it weakly, so replacing or resetting it
  // silences callbacks left over from an earlier placement.
  placement_ = std::make_shared<int>(0);
  auto pending = std::make_shared<std::size_t>(0);
  std::weak_ptr<GameField> weak = std::static_pointer_cast<GameField>(shared_from_this());
  std::weak_ptr<int> placement = placement_;
  for (const auto& column : model.arSlicesMc) {
    const double base = firstTime_ ? random.next() + 0.3 : 0.1;
    for (std::size_t r = 0; r < column.size(); ++r) {
      ++*pending;
      // Higher rows take longer, so a column lands from the bottom up: with base 0.1, row 0 needs
      // 0.1 and row 4 needs 0.3. The first time, each column draws its own base from 0.3 upwards.
      tweens.add(column[r], {{"y", static_cast<double>(column[r]->newY)}},
                 {.time = base + 0.05 * static_cast<double>(r),
                  .transition = engine::Ease::OutQuad,
                  .onComplete = [weak, placement, pending] {
                    // Each tween lowers the shared count, and only the last one to finish goes on
                    // to the evaluation.
                    if (--*pending > 0 || placement.expired()) return;
                    if (auto field = weak.lock()) field->moveReady();
                  }});
    }
  }
  firstTime_ = false;
}

void GameField::updateSkiceCoord() {
  for (const auto& column : GameModel::getInstance().arSlicesMc) {
    for (const auto& tile : column) {
      // Rounding absorbs small deviations in position. With eight rows, a tile two cells from the
      // top gets row 8 - 2 - 1 = 5. Each slot must hold a tile.
      tile->str = GameModel::GAME_STR - static_cast<unsigned>(std::lround(tile->y / kCell)) - 1;
      tile->stb = static_cast<unsigned>(std::lround(tile->x / kCell));
    }
  }
}

void GameField::moveReady() {
  auto& model = GameModel::getInstance();
  placement_.reset();
  for (const auto& column : model.arSlicesMc)
    for (const auto& tile : column) tile->toLight(false);
  hint_.clear();
  // Must precede the search: after a fall, str still holds the old row, or nothing set here for a
  // new tile, and handOverExtras() indexes the grid by it.
  updateSkiceCoord();
  arForNext_.clear();
  const auto winners = GameMath::CatcthWin(model.arSlicesMc, arForNext_);
  if (winners.empty()) {
    if (GameMath::CatchForNext(model.arSlicesMc, arForNext_)) {
      for (const auto& entry : arForNext_) {
        // Only the first entry of exactly three tiles becomes the hint, so one possible move is
        // lit at a time.
        if (entry.size() != 3) continue;
        hint_ = entry;
        for (const auto& tile : hint_) tile->toLight(true);
        break;
      }
    }
    model.state = BoardState::Idle;
    if (auto bott = model.gameBott.lock()) bott->toEnabled(true);
    if (auto shake = model.shakeBott.lock()) shake->toEnabled(true);
    return;
  }
  // All runs are handed over before anything is removed, because handOverExtras() reads
  // neighbouring tiles from the grid and marks more of them as won.
  for (const auto& run : winners) {
    winMc_->createWinSlices(run, run.size() == 4   ? GameWinField::Kind::Four
                                 : run.size() == 5 ? GameWinField::Kind::Five
                                                   : GameWinField::Kind::Three);
    handOverExtras(run);
  }
  for (auto& column : model.arSlicesMc) {
    for (auto& tile : column) {
      // Removal goes by the win flag and not by the runs, so a tile shared by two runs is removed
      // once. The emptied slots last until toUpdateSliceArray() closes them.
      if (!tile->win) continue;
      removeMC(*tile);
      tile->toDelete();
      tile.reset();
    }
  }
  model.state = BoardState::Effects;
  GameModel::playSound(PomvaleSound::MATCH_THREE_MATCH);
  winMc_->toStartWinEff();
  toUpdateSliceArray();
}

// A run of four also takes the lines of four beside it; a run of five its whole line.
void GameField::handOverExtras(const SliceLine& run) {
  const auto& grid = GameModel::getInstance().arSlicesMc;
  const bool column = GameMath::isColumnRun(run);
  const unsigned c = run[0]->stb, r = run[0]->str;
  if (run.size() == 4) {
    // A column run at column 3, rows 2 to 5, takes the same rows of columns 2 and 4. At the
    // board's edge only one side exists. run[0] must be the tile with the lowest index, since the
    // others are reached by adding i.
    for (int side : {-1, 1}) {
      SliceLine line;
      const int at = static_cast<int>(column ? c : r) + side;
      if (at < 0 || at >= static_cast<int>(kLines)) continue;
      for (unsigned i = 0; i < 4; ++i)
        line.push_back(column ? grid[static_cast<unsigned>(at)][r + i]
                              : grid[c + i][static_cast<unsigned>(at)]);
      handOverLine(std::move(line));
    }
  } else if (run.size() == 5) {
    SliceLine line;
    for (unsigned i = 0; i < kLines; ++i) line.push_back(column ? grid[c][i] : grid[i][r]);
    handOverLine(std::move(line));
  }
}

void GameField::handOverLine(SliceLine line) {
  for (const auto& tile : line) {
    // The flag makes the removal loop in moveReady() take these tiles too.
    tile->win = true;
    tile->raiseWinBall(GameModel::WIN_BALL_FOR_3);
  }
  winMc_->createWinSlices(line, GameWinField::Kind::Three);
}

void GameField::toUpdateSliceArray() {
  auto& grid = GameModel::getInstance().arSlicesMc;
  for (unsigned c = 0; c < kLines; ++c) {
    auto& column = grid[c];
    SliceLine kept;
    for (const auto& tile : column) {
      if (!tile) continue;
      kept.push_back(tile);
      // Survivors keep their order and close up downwards. If rows 2 to 4 were removed, the tile
      // from row 5 is the third kept and goes to row 2.
      tile->newY = kSide - kCell * static_cast<int>(kept.size());
    }
    column = std::move(kept);
    for (int j = 1; column.size() < GameModel::GAME_STR; ++j) {
      // New tiles queue above the top edge, one cell apart. With three missing, each falls exactly
      // three cells, so they stay evenly spaced. Their positions are only set here; toPlace()
      // moves them.
      auto tile = newTile(c, GameModel::cellX(c), -kCell * j);
      column.push_back(tile);
      tile->newY = kSide - kCell * static_cast<int>(column.size());
    }
  }
}

void GameField::winEffectReady() {
  toPlace();
}

unsigned GameField::getMcDepth(const engine::Node& tile) const {
  const int index = contMc_->childIndex(&tile);
  // A tile outside the container gets 0, the same as the lowest one.
  return index < 0 ? 0 : static_cast<unsigned>(index);
}

void GameField::removeMC(const engine::Node& tile) {
  contMc_->removeChild(&tile);
}

void GameField::toDelete() {
  auto& model = GameModel::getInstance();
  auto& tweens = engine::Context::current().tweens();
  // Silences the landing callbacks before the tiles and their tweens are taken away.
  placement_.reset();
  for (auto& column : model.arSlicesMc) {
    for (auto& tile : column) {
      if (!tile) continue;
      // The tween has to go before the tile, or it would go on changing a deleted one.
      tweens.removeTweens(tile);
      tile->toDelete();
      tile.reset();
    }
  }
  contMc_->removeChildren();
  winMc_->toDelete();
  contMc_->setMask(nullptr);
  removeChildren();
  maskMc_->graphics().clear();
  for (auto& column : model.arSlicesMc) column.clear();
  model.arSlicesMc.clear();
  model.gameWinField.reset();
  hint_.clear();
  arForNext_.clear();
}

}  // namespace game::match3
