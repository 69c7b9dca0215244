#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "game/veiw/games/marmaladeBearGame/model/GameMath.h"
#include "game/veiw/games/marmaladeBearGame/view/GammEff.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceBall.h"

namespace game::match3 {

// Over the board and not clipped by it: copies of the removed tiles play their
// effect where the tiles were, coins fly to the score, runs of four and five
// add their chip or fire. When every copy is done the board may fall again.
class GameWinField : public engine::Node {
 public:
  enum class Kind { Three, Four, Five };

  GameWinField();

  void createWinSlices(const SliceLine& group, Kind kind);
  void toStartWinEff();
  void ballReady(unsigned num);
  void effChipsReady(unsigned num);
  // Ends the wait and everything still flying.
  void toDelete();

  bool waiting() const { return waiting_.active(); }
  const std::shared_ptr<engine::Node>& copies() const { return slicesMc_; }
  const std::shared_ptr<engine::Node>& coins() const { return ballsContMc_; }
  const std::shared_ptr<engine::Node>& effects() const { return effContMc_; }
  std::size_t coinsInFlight() const;

 private:
  SlicePtr copyAt(const SlicePtr& tile);
  SlicePtr standingAt(const SlicePtr& tile) const;
  void startCoin(const SlicePtr& copy, unsigned value, double t1, double t2);
  unsigned startEffect(const std::function<std::shared_ptr<GammEff>(unsigned)>& make);
  void checkReady();
  std::function<void(unsigned)> reporter(void (GameWinField::*report)(unsigned));

  std::shared_ptr<engine::Node> slicesMc_, ballsContMc_, effContMc_;
  SliceLine arMc_;
  std::vector<SliceLine> arForWin4_, arForWin5_;
  std::vector<std::shared_ptr<GameSliceBall>> arBalls_;
  std::vector<std::shared_ptr<GammEff>> arChips_;
  engine::Subscription waiting_;
  std::int64_t lastCoinSoundUs_ = -1;
};

}  // namespace game::match3
