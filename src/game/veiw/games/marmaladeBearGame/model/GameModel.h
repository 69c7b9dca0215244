#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/clip.h"
#include "engine/display/pixel_buffer.h"
#include "game/veiw/games/marmaladeBearGame/model/GameFieldSelected.h"
#include "game/veiw/games/marmaladeBearGame/model/GameMath.h"

namespace game::match3 {

class GameBody;
class GameField;
class GamePodl;
class GameBott;
class GameWinField;
class ShakeBott;

// Where the turn stands, for the board's own bookkeeping and what the game
// shows of itself.
enum class BoardState { None, Placing, Effects, Idle, Swapping, SwappingBack, Shaking };
const char* boardStateName(BoardState state);

// The match-three game's shared state: every object of the game finds the
// others here. It outlives each game; the host resets the score at each start.
class GameModel {
 public:
  static constexpr unsigned GAME_STB = 9;
  static constexpr unsigned GAME_STR = 9;
  static constexpr int GAME_SLICE_WIDTH = 60;
  static constexpr unsigned GAME_NUM_SLICE_TYPE = 6;
  static constexpr unsigned WIN_BALL_FOR_3 = 5;
  static constexpr unsigned WIN_BALL_FOR_4 = 10;
  static constexpr unsigned WIN_BALL_FOR_5 = 20;
  static constexpr const char* WIN_EFF_POZITION_VERT = "win_eff_pozition_vert";
  static constexpr const char* WIN_EFF_POZITION_GORIZ = "win_eff_pozition_goriz";
  static constexpr int BALL_COUNTER_X = 530, BALL_COUNTER_Y = -50;
  static constexpr int LIFE_COUNTER_X = 230, LIFE_COUNTER_Y = -50;

  static GameModel& getInstance();

  // Cell geometry in the board's coordinates: row 0 is the bottom row.
  static int cellX(unsigned stb) { return GAME_SLICE_WIDTH * static_cast<int>(stb); }
  static int cellY(unsigned str) {
    return GAME_SLICE_WIDTH * static_cast<int>(GAME_STR) -
           GAME_SLICE_WIDTH * (static_cast<int>(str) + 1);
  }
  // A new tile's kind, 1 to 6.
  static unsigned randomKind();

  // One selection step for a click on a cell of the idle board.
  void gameBottWasRelease(unsigned stb, unsigned str);
  void toChangeSelectors();
  void toResetSelectors();
  void toChangeSlices();
  void toAddScore(unsigned value) { userScore += value; }
  // One of the game's effects, through the application's sound manager.
  static void playSound(const char* id);

  // The pixels of a bitmap symbol, shared by every tile that shows it while
  // the game runs; `releasePictures` lets them go at its teardown.
  std::shared_ptr<engine::PixelBuffer> picture(const std::string& symbol);
  void releasePictures() { pictures_.clear(); }

  std::weak_ptr<GameBody> game;
  std::weak_ptr<GamePodl> gamePodl;
  std::weak_ptr<GameField> gameField;
  std::weak_ptr<GameWinField> gameWinField;
  std::weak_ptr<GameBott> gameBott;
  std::weak_ptr<ShakeBott> shakeBott;
  SliceGrid arSlicesMc;
  std::vector<std::vector<std::shared_ptr<engine::Clip>>> arPodl;
  std::optional<GameFieldSelected> select1;
  std::optional<GameFieldSelected> select2;
  std::uint32_t userScore = 0;
  BoardState state = BoardState::None;

 private:
  GameModel() = default;
  void mark(const GameFieldSelected& cell, bool on);

  std::map<std::string, std::shared_ptr<engine::PixelBuffer>, std::less<>> pictures_;
};

}  // namespace game::match3
