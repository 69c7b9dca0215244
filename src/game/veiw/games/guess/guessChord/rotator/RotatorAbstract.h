#pragma once

#include <memory>

#include "engine/display/node.h"
#include "game/veiw/games/guess/guessChord/model/RotatorSettObj.h"
#include "game/veiw/games/guess/guessChord/rotator/SideAbstract.h"

namespace game {

// A card that turns over in three dimensions about its centre. Its face is lit
// away as it turns off and its back shines as it comes round; the sides swap
// when the card stands edge-on.
class RotatorAbstract : public engine::Node {
 public:
  // The open pose: turned over both ways, then a quarter turn on the screen.
  static constexpr double OPEN_ROTATION_X = 180, OPEN_ROTATION_Y = 180, OPEN_ROTATION_Z = 90;
  static constexpr double SWAP_ANGLE = 90;
  // Hover: toward +50 by steps 4, 5, 6; back to 0 by steps 14, 15, 16.
  static constexpr std::array<double, 6> HOVER_ON = {50, 50, 50, 4, 5, 6};
  static constexpr std::array<double, 6> HOVER_OFF = {0, 0, 0, 14, 15, 16};

  explicit RotatorAbstract(std::shared_ptr<RotatorSettObj> settObj);
  ~RotatorAbstract() override;

  const std::shared_ptr<RotatorSettObj>& settObj() const { return settObj_; }
  void setSettObj(std::shared_ptr<RotatorSettObj> settObj) { settObj_ = std::move(settObj); }

  virtual void toCreate() {}
  virtual void toDelete() {}
  void toMouseOver();
  void toMouseOut();
  // True turns the back up, false the face; a turn under way goes on from where it is.
  virtual void toRotate(bool open);
  virtual void toFinalViz(bool final = true) { (void) final; }

  const std::shared_ptr<SideAbstract>& sideOne() const { return sideOne_; }
  const std::shared_ptr<SideAbstract>& sideTwo() const { return sideTwo_; }
  bool rotationDirect() const { return rotationDirect_; }

 protected:
  void stopMyTweens();

  std::shared_ptr<RotatorSettObj> settObj_;
  std::shared_ptr<SideAbstract> sideOne_, sideTwo_;
  bool rotationDirect_ = false;

 private:
  SideAbstract* visibleSide() const;
  void turnUpdated();
  void turnEnded();
};

}  // namespace game
