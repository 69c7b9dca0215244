/*
 * Wraps two different effects behind one numbered completion report. A chip runs by itself and its
 * report is passed on. A fire is a full-length clip seen through a mask that starts as one cell,
 * widens until it has reached both board edges, and then the clip fades out before the report is
 * made. Tween callbacks hold the effect weakly, and toDelete silences it at any stage.
 */
#include "game/veiw/games/marmaladeBearGame/view/GammEff.h"

#include <algorithm>
#include <utility>

#include "engine/core/context.h"
#include "engine/tween/tween_value.h"
#include "engine/tween/tweens.h"
#include "game/GameAssets.h"
#include "game/veiw/games/marmaladeBearGame/model/GameModel.h"

namespace game::match3 {

namespace {
constexpr double kHalfCell = GameModel::GAME_SLICE_WIDTH / 2.0;
constexpr double kSide = GameModel::GAME_SLICE_WIDTH * GameModel::GAME_STB;
}  // namespace

GammEff::GammEff(std::function<void(unsigned)> ready, unsigned num)
    : num(num), ready_(std::move(ready)) {}

std::shared_ptr<GammEff> GammEff::chip(std::function<void(unsigned)> ready, unsigned num, double x,
                                       double y) {
  auto eff = std::make_shared<GammEff>(std::move(ready), num);
  // The effect owns the chip, so a strong reference in the chip's callback would form a cycle and
  // keep both alive.
  std::weak_ptr<engine::Node> weak = eff;
  eff->chip_ = GameWinChip::create(
      [weak](unsigned n) {
        if (auto self = std::static_pointer_cast<GammEff>(weak.lock())) self->effChipsReady(n);
      },
      num);
  eff->chip_->x = x;
  eff->chip_->y = y;
  eff->addChild(eff->chip_);
  return eff;
}

std::shared_ptr<GammEff> GammEff::fire(std::function<void(unsigned)> ready, unsigned num,
                                       const SliceLine& group) {
  auto eff = std::make_shared<GammEff>(std::move(ready), num);
  // Started after make_shared because startFire calls weak_from_this, which yields nothing inside
  // the constructor.
  eff->startFire(group);
  return eff;
}

void GammEff::effChipsReady(unsigned n) {
  // Empty once toDelete has run, so a late report goes no further.
  if (ready_) ready_(n);
}

void GammEff::startFire(const SliceLine& group) {
  // Index 2 is the centre of a run of five; the group must hold at least three tiles.
  const auto& middle = group[2];
  mcMask_ = std::make_shared<engine::Shape>();
  mcMask_->name = "mcMask";
  // The mask's origin is the centre of the middle cell, so the rectangles drawn later extend to
  // both sides of zero.
  mcMask_->x = middle->x + kHalfCell;
  mcMask_->y = middle->y + kHalfCell;
  mcMask_->graphics().beginFill(0x000000, 1);
  mcMask_->graphics().drawRect(-kHalfCell, -kHalfCell, 2 * kHalfCell, 2 * kHalfCell);
  heightShm = 0;
  const bool vertical = GameMath::isColumnRun(group);
  pozition = vertical ? GameModel::WIN_EFF_POZITION_VERT : GameModel::WIN_EFF_POZITION_GORIZ;
  double reach = 0;
  if (vertical) {
    fire_ = createClip("fireVert");
    fire_->x = middle->x + kHalfCell;
    fire_->y = 0;
    // The opening must reach the farther edge. With a side of 480 and a centre at 150, reach is
    // max(330, 150) = 330.
    reach = std::max(kSide - mcMask_->y, mcMask_->y);
  } else {
    fire_ = createClip("fireGoriz");
    fire_->x = kSide / 2;
    fire_->y = middle->y - kHalfCell;
    reach = std::max(kSide - mcMask_->x, mcMask_->x);
  }
  fire_->name = "fire";
  addChild(fire_);
  addChild(mcMask_);
  fire_->setMask(mcMask_);
  std::weak_ptr<engine::Node> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<GammEff>(weak.lock()); };
  // The animated number belongs to this object, so the tween is registered under it and toDelete
  // can remove it by the same key.
  engine::Context::current().tweens().add(weak_from_this(),
                                          {{engine::TweenValue(&heightShm, "heightShm"), reach}},
                                          {.time = 0.3,
                                           .transition = engine::Ease::OutCirc,
                                           .onUpdate =
                                               [self] {
                                                 if (auto eff = self()) eff->redrawMask();
                                               },
                                           .onComplete =
                                               [self] {
                                                 if (auto eff = self()) eff->fadeFire();
                                               }});
}

// The fire opens from the run's middle both ways and stops at the board's edges.
void GammEff::redrawMask() {
  // Both sides grow by heightShm until their own edge stops them. With a side of 480, a centre at
  // 150 and heightShm at 200, `before` is 150 and `after` is 200, so the mask covers 0 to 350.
  const double before =
      std::min(heightShm, pozition == GameModel::WIN_EFF_POZITION_VERT ? mcMask_->y : mcMask_->x);
  const double after = std::min(
      heightShm, kSide - (pozition == GameModel::WIN_EFF_POZITION_VERT ? mcMask_->y : mcMask_->x));
  auto& g = mcMask_->graphics();
  g.clear();
  g.beginFill(0x000000, 1);
  if (pozition == GameModel::WIN_EFF_POZITION_VERT)
    g.drawRect(-kHalfCell, -before, 2 * kHalfCell, before + after);
  else
    g.drawRect(-before, -kHalfCell, before + after, 2 * kHalfCell);
}

void GammEff::fadeFire() {
  std::weak_ptr<engine::Node> weak = weak_from_this();
  // This tween is registered under the clip, not the effect, which is why toDelete removes tweens
  // for both.
  engine::Context::current().tweens().add(
      fire_, {{"alpha", 0}},
      {.time = 0.2, .transition = engine::Ease::InCirc, .onComplete = [weak] {
         auto eff = std::static_pointer_cast<GammEff>(weak.lock());
         if (!eff) return;
         // The clip lets go of its mask before the two leave the display together.
         eff->fire_->setMask(nullptr);
         eff->removeChildren();
         // Told too, so the win layer lets the burnt-out fire go.
         eff->effChipsReady(eff->num);
       }});
}

void GammEff::toDelete() {
  auto& tweens = engine::Context::current().tweens();
  // Tweens stop before the nodes they work on are released; clearing ready_ means an effect ended
  // early makes no report.
  tweens.removeTweens(weak_from_this());
  ready_ = nullptr;
  if (chip_) chip_->toDelete();
  if (fire_) {
    tweens.removeTweens(fire_);
    fire_->setMask(nullptr);
  }
  removeChildren();
  chip_.reset();
  fire_.reset();
  mcMask_.reset();
}

}  // namespace game::match3
