#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/time/timer.h"
#include "game/graph/KavColorTransform.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceBase.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceDominoBitmap.h"

namespace game::match3 {

// The board's tile: a fruit on its cell, with a selected look, the hint's
// double flash and the squash of a removed tile.
class GameSliceDomino : public GameSliceBase {
 public:
  explicit GameSliceDomino(unsigned kind);
  static std::shared_ptr<GameSliceDomino> create(unsigned kind);

  void toSelect(bool on) override;
  void toLight(bool on) override;
  void toWinEffect_3(double t1, double t2) override;
  void toDelete() override;

  bool blinking() const { return timer_ != nullptr; }
  const std::shared_ptr<GameSliceDominoBitmap>& picture() const { return podl_; }
  const std::shared_ptr<GameSliceDominoCreator>& selectedPicture() const { return podlSelected_; }

 private:
  void squashStep(bool rising);
  KavColorTransform& col();

  std::shared_ptr<GameSliceDominoBitmap> podl_;
  std::shared_ptr<GameSliceDominoCreator> podlSelected_;
  std::unique_ptr<KavColorTransform> col_;
  std::unique_ptr<engine::Timer> timer_;
  engine::Subscription timerTick_;
};

}  // namespace game::match3
