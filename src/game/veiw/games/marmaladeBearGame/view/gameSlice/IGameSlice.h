#pragma once

namespace game::match3 {

// What the board asks of every tile.
class IGameSlice {
 public:
  virtual ~IGameSlice() = default;
  virtual void toDelete() = 0;
  virtual void toSelect(bool on) = 0;
  virtual void toLight(bool on) = 0;
  // The squash of a tile worth 5; `t2` belongs to its coin.
  virtual void toWinEffect_3(double t1, double t2) = 0;
  virtual void toWinEffect_4() = 0;
  virtual void toWinEffect_5() = 0;
  // The tile stands where the next placement takes it.
  virtual bool getReady() const = 0;
};

}  // namespace game::match3
