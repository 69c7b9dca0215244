/*
 * Draws a tile from a normal picture, a selected picture above it and the inherited overlay on
 * top, and animates them separately. Selection fades the second picture in, the hint flashes the
 * first on a timer, and the win effect for runs of three squashes and tints the first. Runs of
 * four and five use the base class's overlay fade. The pictures are tween targets of their own, so
 * each needs its own cleanup.
 */
#include "game/veiw/games/marmaladeBearGame/view/gameSlice/GameSliceDomino.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"

namespace game::match3 {

namespace {
// A blink is two flashes 200 ms apart, then 2000 ms of rest: flashes fall on
// the 200 ms steps 0 and 1 of every 11.
constexpr double kFlashGapMs = 200;
constexpr int kStepsPerBlink = 11;
constexpr double kSquashFlat = 2.5;  // the squashed picture lies 60 / 2.5 below the top
}  // namespace

GameSliceDomino::GameSliceDomino(unsigned kind)
    : GameSliceBase(kind),
      podl_(std::make_shared<GameSliceDominoBitmap>(kind)),
      podlSelected_(std::make_shared<GameSliceDominoCreator>(kind, true)) {
  podl_->name = "podl";
  podlSelected_->name = "podlSelected";
  podlSelected_->visible = false;
  addChild(podl_);
  addChild(podlSelected_);
  addChild(mc);
}

std::shared_ptr<GameSliceDomino> GameSliceDomino::create(unsigned kind) {
  return std::make_shared<GameSliceDomino>(kind);
}

KavColorTransform& GameSliceDomino::col() {
  // Built on first use because shared_from_this is not available in the constructor; tiles that
  // are not squashed do without it.
  if (!col_) col_ = std::make_unique<KavColorTransform>(shared_from_this());
  return *col_;
}

void GameSliceDomino::toSelect(bool on) {
  GameSliceBase::toSelect(on);
  auto& tweens = engine::Context::current().tweens();
  // Stops a fade still under way, so quick toggling does not leave two tweens driving one alpha.
  tweens.removeTweens(podlSelected_);
  podlSelected_->visible = on;
  if (on) {
    podlSelected_->alpha = 0;
    tweens.add(podlSelected_, {{"alpha", 1}}, {.time = 0.2, .transition = engine::Ease::OutQuad});
  }
}

void GameSliceDomino::toLight(bool on) {
  GameSliceBase::toLight(on);
  // Any earlier blink ends first, so repeated calls do not stack timers. The tick subscription
  // goes before its timer.
  timerTick_.reset();
  timer_.reset();
  if (!on) {
    podl_->toLight(false);
    return;
  }
  // The first flash comes at once instead of one timer step later.
  podl_->toLight(true);
  timer_ = std::make_unique<engine::Timer>(kFlashGapMs);
  timerTick_ = timer_->onTick([this] {
    // Counts 11 and 12 flash, 13 to 21 rest, 22 and 23 flash again; from 12 to 22 is ten steps, or
    // 2000 ms.
    if (timer_->currentCount() % kStepsPerBlink <= 1) podl_->toLight(true);
  });
  timer_->start();
}

void GameSliceDomino::toWinEffect_3(double t1, double /*t2*/) {
  readyForWinEffect = false;
  std::weak_ptr<engine::Node> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<GameSliceDomino>(weak.lock()); };
  auto& tweens = engine::Context::current().tweens();
  // The rise is started from the end of the flattening, and the tile becomes ready only when the
  // rise ends, t1 + 0.5 s in all. Callbacks hold the tile weakly, so a tile released midway is
  // skipped.
  tweens.add(podl_, {{"scaleY", 0}},
             {.time = t1,
              .transition = engine::Ease::InCirc,
              .onUpdate =
                  [self] {
                    if (auto tile = self()) tile->squashStep(false);
                  },
              .onComplete =
                  [self] {
                    auto tile = self();
                    if (!tile) return;
                    engine::Context::current().tweens().add(tile->podl_, {{"scaleY", 1}},
                                                            {.time = 0.5,
                                                             .transition = engine::Ease::OutCirc,
                                                             .onUpdate =
                                                                 [self] {
                                                                   if (auto t = self())
                                                                     t->squashStep(true);
                                                                 },
                                                             .onComplete =
                                                                 [self] {
                                                                   if (auto t = self())
                                                                     t->readyForWinEffect = true;
                                                                 }});
                  }});
}

void GameSliceDomino::squashStep(bool rising) {
  const double s = podl_->scaleY;
  // Moves the picture down as it shrinks: y is 0 at full height, 12 at half and 24 when flat.
  podl_->y = 60 * (1 - s) / kSquashFlat;
  // Brightens as it flattens, then comes back up darkened.
  const double v = rising ? -static_cast<int>(100 * (1 - s / 2)) : static_cast<int>(100 * (1 - s));
  // While flattening, v climbs from 0 to 100. On the way up it starts at -100 and ends at -50, so
  // the copy finishes still darkened.
  col().cSetTransform({v, v, v});
}

void GameSliceDomino::toDelete() {
  // The base call covers the overlay and the tile itself; tweens of the two pictures are removed
  // below, before the pictures are deleted.
  GameSliceBase::toDelete();
  auto& tweens = engine::Context::current().tweens();
  tweens.removeTweens(podl_);
  tweens.removeTweens(podlSelected_);
  // Present only if the tile was ever squashed.
  if (col_) col_->to_delete();
  timerTick_.reset();
  timer_.reset();
  removeChild(podl_.get());
  podl_->toDelete();
  removeChild(podlSelected_.get());
  podlSelected_->toDelete();
}

}  // namespace game::match3
