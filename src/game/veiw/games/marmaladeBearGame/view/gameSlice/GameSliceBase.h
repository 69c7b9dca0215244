#pragma once

#include <memory>

#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/IGameSlice.h"

namespace game::match3 {

// What every tile has: its kind, its cell, and the marks the rules, the
// movements and the win effects leave on it. The overlay `mc` is where a tile
// with art of its own for runs of four and five would show it.
class GameSliceBase : public engine::Node, public IGameSlice {
 public:
  explicit GameSliceBase(unsigned kind);

  // A tile taken by several runs keeps the highest of their values.
  void raiseWinBall(unsigned value) {
    if (value > winBall) winBall = value;
  }

  void toDelete() override;
  void toSelect(bool on) override { selected = on; }
  void toLight(bool on) override { lit = on; }
  void toWinEffect_3(double t1, double t2) override;
  void toWinEffect_4() override;
  void toWinEffect_5() override;
  bool getReady() const override { return y == newY; }

  const unsigned bearTypeNum;
  unsigned stb = 0, str = 0;
  int newY = 0;
  bool win = false;
  unsigned winBall = 0;
  bool readyForWinEffect = false;
  bool selectForShake = false;
  int pointMoveSelectX = 0, pointMoveSelectY = 0;
  int pointForWin4X = 0, pointForWin4Y = 0;
  // The looks the board asked for, for what the game shows of itself.
  bool selected = false;
  bool lit = false;

 protected:
  // Fades the overlay out over `seconds` (moved by `dx`, `dy` meanwhile), then
  // reports ready.
  void fadeOverlay(double seconds, double dx, double dy);

  std::shared_ptr<engine::Clip> mc;
};

using SlicePtr = std::shared_ptr<GameSliceBase>;

}  // namespace game::match3
