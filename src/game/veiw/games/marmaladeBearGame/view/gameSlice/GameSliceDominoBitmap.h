#pragma once

#include <memory>

#include "game/graph/KavColorTransform.h"
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceDominoCreator.h"

namespace game::match3 {

// The tile's normal picture, which can flash for the hint.
class GameSliceDominoBitmap : public GameSliceDominoCreator {
 public:
  explicit GameSliceDominoBitmap(unsigned kind);

  // On: a flash of +50 that fades back; off: the plain picture at once.
  void toLight(bool on);
  void toDelete() override;

 private:
  // Bound on first use: the node must be owned to be tinted.
  std::unique_ptr<KavColorTransform> col_;
};

}  // namespace game::match3
