/*
 * Runs a real match-three game inside a node on the test stage, with simple shapes for its art. A
 * test usually calls startWith or evaluated, which start the game, swap its random tiles for a
 * written board and let the board place them; it then clicks cells, advances the clock and reads
 * the model, the field or the tiles. The accessors that go through the hosted game need it to be
 * started first. Destruction takes the game down before the node and the art it uses.
 */
#pragma once

#include <memory>

#include "engine/assets/asset_library.h"
#include "engine/tween/tweens.h"
#include "game/veiw/games/marmaladeBearGame/MatchThreeHosting.h"
#include "game/veiw/games/marmaladeBearGame/view/GameBody.h"
#include "game/veiw/games/marmaladeBearGame/view/GameBott.h"
#include "game/veiw/games/marmaladeBearGame/view/GameField.h"
#include "game/veiw/games/marmaladeBearGame/view/GameWinField.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceDomino.h"
#include "game/veiw/games/marmaladeBearGame/view/mainMenu/ShakeBott.h"
#include "match3_test_support.h"
#include "support/engine_fixture.h"

namespace test {

// The symbols the match-three game drives, as plain shapes: the tests check
// the code; the real art has checks of its own.
inline constexpr const char* kMatchThreeArt = R"(<svg xmlns="http://www.w3.org/2000/svg">
  <g data-symbol="gamePodlSlice"><rect width="60" height="60" fill="#8c4"/>
    <rect data-name="select" width="60" height="60" fill="#ff0"/></g>
  <g data-symbol="podlElemSelected" data-size="60 60"><rect width="60" height="60" fill="#ff0"/></g>
  <g data-symbol="podlElem1" data-size="60 60"><rect width="60" height="60" fill="#fcc"/></g>
  <g data-symbol="fruitIco_01" data-size="60 60"><circle cx="30" cy="30" r="12" fill="#f00"/></g>
  <g data-symbol="podlElem2" data-size="60 60"><rect width="60" height="60" fill="#fcc"/></g>
  <g data-symbol="fruitIco_02" data-size="60 60"><circle cx="30" cy="30" r="14" fill="#f00"/></g>
  <g data-symbol="podlElem3" data-size="60 60"><rect width="60" height="60" fill="#fcc"/></g>
  <g data-symbol="fruitIco_03" data-size="60 60"><circle cx="30" cy="30" r="16" fill="#f00"/></g>
  <g data-symbol="podlElem4" data-size="60 60"><rect width="60" height="60" fill="#fcc"/></g>
  <g data-symbol="fruitIco_04" data-size="60 60"><circle cx="30" cy="30" r="18" fill="#f00"/></g>
  <g data-symbol="podlElem5" data-size="60 60"><rect width="60" height="60" fill="#fcc"/></g>
  <g data-symbol="fruitIco_05" data-size="60 60"><circle cx="30" cy="30" r="20" fill="#f00"/></g>
  <g data-symbol="podlElem6" data-size="60 60"><rect width="60" height="60" fill="#fcc"/></g>
  <g data-symbol="fruitIco_06" data-size="60 60"><circle cx="30" cy="30" r="22" fill="#f00"/></g>
  <g data-symbol="randomBitm" data-size="200 200"><circle cx="100" cy="100" r="90" fill="#f80"/></g>
  <g data-symbol="coin5" data-size="44 44"><circle cx="22" cy="22" r="20" fill="#c73"/></g>
  <g data-symbol="coin10" data-size="48 48"><circle cx="24" cy="24" r="22" fill="#ccc"/></g>
  <g data-symbol="coin20" data-size="52 52"><circle cx="26" cy="26" r="24" fill="#fc0"/></g>
  <g data-symbol="coinChips" data-size="100 100"><circle cx="50" cy="50" r="46" fill="#fc0"/></g>
  <g data-symbol="fireGoriz"><rect x="-270" y="30" width="540" height="60" fill="#f60"/></g>
  <g data-symbol="fireVert"><rect x="-30" y="0" width="60" height="540" fill="#f60"/></g>
</svg>)";

// A match-three game started in a host at the stage's origin, as the hub's
// host starts it.
class MatchThreeTest : public EngineTest {
 protected:
  using GameModel = game::match3::GameModel;
  using BoardState = game::match3::BoardState;

  // The art has to be in the library, and the library in the context, before start, because the
  // game builds its pictures from these symbols.
  MatchThreeTest() {
    art.addDocument("match3.svg", kMatchThreeArt);
    ctx.setAssets(&art);
    host = std::make_shared<engine::Node>();
    stage->addChild(host);
  }
  // The order matters: the game goes while its host and art still exist. The context belongs to
  // the base class and so outlives the art member; clearing its pointer keeps it from referring to
  // a destroyed library.
  ~MatchThreeTest() override {
    stop();
    stage->removeChild(host.get());
    ctx.setAssets(nullptr);
  }

  void start() { hosted = game::match3::createMatchThreeIn(*host); }
  void stop() {
    // Lets the destructor run for a test that did not start a game.
    if (hosted.game) game::match3::deleteMatchThreeFrom(*host, hosted);
  }

  static GameModel& model() { return GameModel::getInstance(); }
  game::match3::GameField& field() { return *hosted.game->gameField(); }
  game::match3::GameWinField& winLayer() { return *field().winLayer(); }
  BoardState state() const { return model().state; }
  void waitMs(double ms) { clock().advance(ms); }
  // Advances until the board is in `wanted`, at most `limitMs`.
  bool waitFor(BoardState wanted, double limitMs = 10000) {
    // The state is checked before time moves, so a state already reached costs no time. Time
    // advances in steps of 10 ms, and a state that comes and goes within one step is not noticed.
    for (double t = 0; t < limitMs; t += 10) {
      if (state() == wanted) return true;
      waitMs(10);
    }
    return state() == wanted;
  }

  // Starts the game and replaces its random tiles by the given ones before its
  // first evaluation; the board then places them (0.5 s) and evaluates.
  void startWith(const BoardRows& rows) {
    start();
    auto& grid = model().arSlicesMc;
    auto& tweens = ctx.tweens();
    for (unsigned c = 0; c < 9; ++c) {
      for (unsigned r = 0; r < 9; ++r) {
        auto& old = grid[c][r];
        // The old tile's tweens are stopped first, so that none of them goes on moving a tile that
        // has left the board.
        tweens.removeTweens(old);
        old->toDelete();
        field().removeMC(*old);
        auto tile =
            game::match3::GameSliceDomino::create(static_cast<unsigned>(rows[8 - r][c] - '0'));
        // The strings run from the top down while row 0 is at the bottom, hence 8 - r: row 0 is
        // read from rows[8]. Here y and newY get the same height, 480 - 60 * r, or 300 for row 3,
        // so the tile already stands in its cell.
        tile->x = GameModel::cellX(c);
        tile->y = tile->newY = GameModel::cellY(r);
        tile->stb = c;
        tile->str = r;
        field().tiles()->addChild(tile);
        // The name is a reference into the model's grid, so this assignment puts the new tile on
        // the board. It comes last because the steps above still need the old tile.
        old = tile;
      }
    }
    // Called once all 81 tiles are replaced, so that the evaluation that follows sees the whole
    // written board and no random tile.
    field().toPlace();
  }
  // Starts with the given board and lets its first evaluation run.
  void evaluated(const BoardRows& rows) {
    // The 500 ms cover the placing, after which the board is evaluated; tests that want to see the
    // placing itself call startWith.
    startWith(rows);
    waitMs(500);
  }

  void click(unsigned c, unsigned r) {
    // Aims at the middle of a cell 60 wide. The host is at the stage's origin, so board
    // coordinates serve as stage coordinates; for row 4 the point has y 240 + 30 = 270.
    const engine::Point p{GameModel::cellX(c) + 30.0, GameModel::cellY(r) + 30.0};
    stage->pointerMove(p);
    stage->pointerDown(p);
    stage->pointerUp(p);
  }
  void clickShake() {
    const engine::Point p{game::match3::SHAKE_X + 50, game::match3::SHAKE_Y + 50};
    stage->pointerMove(p);
    stage->pointerDown(p);
    stage->pointerUp(p);
  }
  bool highlighted(unsigned c, unsigned r) const {
    // Reads the child named "select" of the cell's background, which the art above supplies in
    // gamePodlSlice; without that name there would be nothing to read.
    return model().arPodl[c][r]->childByName("select")->visible;
  }
  game::match3::SlicePtr tile(unsigned c, unsigned r) const { return model().arSlicesMc[c][r]; }

  engine::AssetLibrary art;
  std::shared_ptr<engine::Node> host;
  game::match3::MatchThreeHosted hosted;
};

}  // namespace test
