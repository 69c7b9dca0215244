#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/graph/KavColorTransform.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceBase.h"

namespace game::match3 {

// One tile into its neighbour's cell: it folds into the edge the two cells
// share, darkening, and unfolds out of it on the other side, brightening.
class Game1SliceMover : public std::enable_shared_from_this<Game1SliceMover> {
 public:
  static constexpr const char* VECTOR_UP = "vector_up";
  static constexpr const char* VECTOR_DN = "vector_dn";
  static constexpr const char* VECTOR_RG = "vector_rg";
  static constexpr const char* VECTOR_LF = "vector_lf";
  static constexpr unsigned colKoeff = 200;

  // Starts at once; `ready` runs at the end of the unfold.
  static std::shared_ptr<Game1SliceMover> start(SlicePtr tile, double duration,
                                                std::function<void()> ready = {});
  Game1SliceMover(SlicePtr tile, double duration, std::function<void()> ready);

  const std::string& vector() const { return vector_; }

 private:
  void fold();
  void unfold();
  bool vertical() const { return vector_ == VECTOR_UP || vector_ == VECTOR_DN; }
  double& movingScale() const { return vertical() ? mc_->scaleY : mc_->scaleX; }
  void tint(double sign);

  SlicePtr mc_;
  double duration_;
  std::function<void()> ready_;
  int pointMoveSelectX_, pointMoveSelectY_;
  std::string vector_;
  KavColorTransform col_;
};

}  // namespace game::match3
