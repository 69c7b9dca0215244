#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display/clip.h"
#include "engine/display/shape.h"
#include "game/veiw/games/marmaladeBearGame/model/GameMath.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameWinChip.h"

namespace game::match3 {

// What a run of four or five sets off beside its coins: the chip of a four,
// or the fire that opens along a five's whole row or column.
class GammEff : public engine::Node {
 public:
  // `ready` is told the effect's number when it has ended.
  static std::shared_ptr<GammEff> chip(std::function<void(unsigned)> ready, unsigned num, double x,
                                       double y);
  static std::shared_ptr<GammEff> fire(std::function<void(unsigned)> ready, unsigned num,
                                       const SliceLine& group);
  GammEff(std::function<void(unsigned)> ready, unsigned num);

  void effChipsReady(unsigned num);
  void toDelete();

  const unsigned num;
  // For a fire: which way it burns and how far its mask reaches.
  std::string pozition;
  double heightShm = 0;

 private:
  void startFire(const SliceLine& group);
  void redrawMask();
  void fadeFire();

  std::function<void(unsigned)> ready_;
  std::shared_ptr<GameWinChip> chip_;
  std::shared_ptr<engine::Clip> fire_;
  std::shared_ptr<engine::Shape> mcMask_;
};

}  // namespace game::match3
