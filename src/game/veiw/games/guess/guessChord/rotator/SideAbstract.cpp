/*
 * Gives a card side its tint, its teardown and the plain filled rectangle. The tint helper appears
 * only when toCreate calls createColour, and until then the tint calls do nothing.
 */
#include "game/veiw/games/guess/guessChord/rotator/SideAbstract.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"

namespace game {

SideAbstract::SideAbstract(std::shared_ptr<RotatorSettObj> settObj)
    : settObj_(std::move(settObj)), model_(GuessChordModel::getInstance()) {}

SideAbstract::~SideAbstract() {
  if (col_) col_->to_delete();
}

void SideAbstract::createColour() {
  col_ = std::make_unique<KavColorTransform>(shared_from_this());
}

void SideAbstract::toLightOrDark(int offset) {
  const double v = offset;
  if (col_) col_->cSetTransform({v, v, v});
}

void SideAbstract::toLightDynamic(const std::array<double, 6>& targetsAndSteps) {
  if (col_) col_->cSetDynamic(targetsAndSteps);
}

void SideAbstract::stopTweensOf(std::initializer_list<std::shared_ptr<engine::Node>> nodes) {
  // With no context there is no tween list to reach, so a side torn down after it skips this step.
  if (!engine::Context::exists()) return;
  for (const auto& node : nodes)
    if (node) engine::Context::current().tweens().removeTweens(node);
}

void SideAbstract::toDelete() {
  // Tweens stop before anything is emptied, so none can move a half-cleared side. The colour
  // helper may be missing if the side was never built.
  stopTweensOf({shared_from_this()});
  if (col_) col_->to_delete();
  graphics().clear();
  removeChildren();
}

void SideBase::toCreate() {
  createColour();
  fillCard(0x0000FF);
}

void SideBase::fillCard(std::uint32_t colour) {
  auto& g = graphics();
  g.beginFill(colour);
  g.drawRect(0, 0, settObj_->rotatorWidth, settObj_->rotatorHeight);
  g.endFill();
}

}  // namespace game
