#pragma once

#include <memory>
#include <vector>

#include "engine/display/shape.h"
#include "game/veiw/games/marmaladeBearGame/model/GameMath.h"

namespace game::match3 {

class GameWinField;

// The board: it fills itself, lets its tiles fall into place, evaluates
// itself, hands winning tiles to the win layer and refills from above until
// nothing more lines up.
class GameField : public engine::Node {
 public:
  static std::shared_ptr<GameField> create();
  GameField();

  void toPlace();
  void moveReady();
  void toUpdateSliceArray();
  void winEffectReady();
  void updateSkiceCoord();
  unsigned getMcDepth(const engine::Node& tile) const;
  void removeMC(const engine::Node& tile);
  void toDelete();

  const std::shared_ptr<engine::Node>& tiles() const { return contMc_; }
  const std::shared_ptr<GameWinField>& winLayer() const { return winMc_; }
  // The three tiles lit as the hint, if any.
  const SliceLine& hint() const { return hint_; }

 private:
  void build();
  void fillFirst();
  void handOverExtras(const SliceLine& run);
  void handOverLine(SliceLine line);
  SlicePtr newTile(unsigned stb, double x, double y);

  std::shared_ptr<engine::Node> contMc_;
  std::shared_ptr<engine::Shape> maskMc_;
  std::shared_ptr<GameWinField> winMc_;
  bool firstTime_ = true;
  std::vector<SliceLine> arForNext_;
  SliceLine hint_;
  // One per placement: a placement's tweens report only while it is the current one.
  std::shared_ptr<int> placement_;
};

}  // namespace game::match3
