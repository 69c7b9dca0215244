/*
 * Holds the one model that the game's objects share, and turns clicks into a selection of one or
 * two cells. Choosing a neighbour as the second cell hands control to the game body, which finds
 * both cells here. The swap and reset calls work on those same two selectors, so toChangeSlices
 * has to run before toResetSelectors.
 */
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

#include <utility>

#include "engine/core/context.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/PomvaleSound.h"
#include "game/veiw/games/marmaladeBearGame/view/GameBody.h"

namespace game::match3 {

const char* boardStateName(BoardState state) {
  switch (state) {
    case BoardState::None:
      return "none";
    case BoardState::Placing:
      return "falling";
    case BoardState::Effects:
      return "effects";
    case BoardState::Idle:
      return "idle";
    case BoardState::Swapping:
      return "moving";
    case BoardState::SwappingBack:
      return "moving_back";
    case BoardState::Shaking:
      return "shaking";
  }
  return "none";
}

GameModel& GameModel::getInstance() {
  static GameModel instance;
  return instance;
}

unsigned GameModel::randomKind() {
  // The draw is below 1, so truncation gives 0 to 5 before the 1 is added: 0.5 becomes kind 4.
  return static_cast<unsigned>(engine::Context::current().random().next() * GAME_NUM_SLICE_TYPE) +
         1;
}

std::shared_ptr<engine::PixelBuffer> GameModel::picture(const std::string& symbol) {
  // A miss inserts an empty entry, which is then filled in place. If creation yields null, the
  // next request tries again.
  auto& buffer = pictures_[symbol];
  if (!buffer) buffer = createBitmapData(symbol);
  return buffer;
}

void GameModel::playSound(const char* id) {
  if (auto& sound = PomvaleModel::getInstance().sound) sound->playSound(id);
}

void GameModel::mark(const GameFieldSelected& cell, bool on) {
  // Both grids are checked separately, so a cell missing from one is still marked in the other.
  if (cell.stb < arPodl.size() && cell.str < arPodl[cell.stb].size()) {
    if (const auto& podl = arPodl[cell.stb][cell.str])
      if (auto highlight = podl->childByName("select")) highlight->visible = on;
  }
  if (cell.stb < arSlicesMc.size() && cell.str < arSlicesMc[cell.stb].size()) {
    if (const auto& tile = arSlicesMc[cell.stb][cell.str]) tile->toSelect(on);
  }
}

void GameModel::gameBottWasRelease(unsigned stb, unsigned str) {
  if (!select1) {
    select1.emplace(stb, str);
    mark(*select1, true);
  } else if (select1->is(stb, str)) {
    mark(*select1, false);
    select1.reset();
  } else if (select1->near(stb, str)) {
    // With (3, 3) picked, a click on (3, 4) lands here, while (5, 5) would move the selection
    // instead. Both selectors are set before the body is told, and they stay set until
    // toResetSelectors.
    select2.emplace(stb, str);
    mark(*select2, true);
    if (auto body = game.lock()) body->wasTwoSelected();
  } else {
    mark(*select1, false);
    select1.emplace(stb, str);
    mark(*select1, true);
  }
}

void GameModel::toChangeSelectors() {
  std::swap(select1, select2);
}

void GameModel::toResetSelectors() {
  // Highlights go off before the selectors are forgotten. Marking goes by cell, so two tiles that
  // have changed places are both still cleared.
  if (select1) mark(*select1, false);
  if (select2) mark(*select2, false);
  select1.reset();
  select2.reset();
}

void GameModel::toChangeSlices() {
  if (!select1 || !select2) return;
  // Exchanges only the grid's entries and leaves the tiles' own recorded cells alone. A second
  // call with the same two cells undoes the first.
  std::swap(arSlicesMc[select1->stb][select1->str], arSlicesMc[select2->stb][select2->str]);
}

}  // namespace game::match3
