#pragma once

#include <array>
#include <memory>

#include "engine/display/shape.h"
#include "game/graph/KavColorTransform.h"
#include "game/veiw/games/guess/guessChord/model/GuessChordModel.h"
#include "game/veiw/games/guess/guessChord/model/RotatorSettObj.h"

namespace game {

// One side of a card. It tints itself through its own colour helper: lit
// while its card turns, brightened under the pointer.
class SideAbstract : public engine::Shape {
 public:
  explicit SideAbstract(std::shared_ptr<RotatorSettObj> settObj);
  ~SideAbstract() override;

  virtual void toCreate() {}
  // The same offset on all three channels at once; ends any running fade.
  void toLightOrDark(int offset);
  // A fade: three target offsets, then three steps (red, green, blue).
  void toLightDynamic(const std::array<double, 6>& targetsAndSteps);
  // Stops the side's fades and tweens and empties it.
  virtual void toDelete();

  const std::shared_ptr<RotatorSettObj>& settObj() const { return settObj_; }
  const KavColorTransform* colour() const { return col_.get(); }

 protected:
  // Binds the colour helper; needs the side to be owned already.
  void createColour();
  // Stops every tween of these nodes, so no build or fade completes on a gone side.
  static void stopTweensOf(std::initializer_list<std::shared_ptr<engine::Node>> nodes);

  std::shared_ptr<RotatorSettObj> settObj_;
  std::unique_ptr<KavColorTransform> col_;
  GuessChordModel& model_;
};

// The plain side: a blue card rectangle.
class SideBase : public SideAbstract {
 public:
  using SideAbstract::SideAbstract;
  void toCreate() override;

 protected:
  void fillCard(std::uint32_t colour);
};

}  // namespace game
