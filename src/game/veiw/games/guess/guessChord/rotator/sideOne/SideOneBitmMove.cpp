/*
 * Replaces the plain fade with a sliding entrance. stripFor picks a span of the picture's row,
 * toCreate slides it under a card-sized mask while the side fades in, and buildEnded swaps it for
 * the finished slice and reports. dropStrip serves both the normal end and an early toDelete.
 */
#include "game/veiw/games/guess/guessChord/rotator/sideOne/SideOneBitmMove.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/NumberRules.h"

namespace game {

namespace {
constexpr double kBuildMin = 0.2, kBuildSpread = 1.0;
}

SideOneBitmMove::Strip SideOneBitmMove::stripFor(std::uint32_t left, std::uint32_t cardWidth,
                                                 std::uint32_t boardWidth) {
  const auto middle = static_cast<std::uint32_t>(roundHalfUp(boardWidth / 2.0));
  // On a 600-wide board a card 100 wide at left 100 takes 100 to 500. Its strip starts at x -300,
  // showing 400 to 500, and ends at 0, showing 100 to 200.
  if (left <= middle) return {left, boardWidth - left, false};
  const std::uint32_t x2 = left + cardWidth;
  // The mirror case: left 400 also takes 100 to 500, but its strip starts at 0 and ends at -300,
  // showing 400 to 500.
  return {boardWidth - x2, x2, true};
}

void SideOneBitmMove::toCreate() {
  createColour();  // no blue card under the picture
  toCreateBitmap();
  bitm_->visible = false;

  const std::uint32_t w = settObj_->rotatorWidth;
  const std::uint32_t h = settObj_->rotatorHeight;
  const auto left = static_cast<std::uint32_t>(rotatorX_ - halfWidth());
  const Strip s = stripFor(left, w, model_.boardWidth());
  x1_ = s.x1;
  x2_ = s.x2;
  settObj_->bitmapMoveDirectionToRight = s.bitmapMoveDirectionToRight;

  const double stripWidth = double(x2_) - double(x1_);
  stripPixels_ = std::make_shared<engine::PixelBuffer>(static_cast<int>(stripWidth),
                                                       static_cast<int>(h), false, 0xFF000000);
  if (model_.slicePic)
    stripPixels_->copyPixels(
        *model_.slicePic, {double(x1_), rotatorY_ - halfHeight(), stripWidth, double(h)}, {0, 0});
  strip_ = std::make_shared<engine::Bitmap>(stripPixels_);
  strip_->name = "strip";
  const bool flag = settObj_->bitmapMoveDirectionToRight;
  strip_->x = flag ? 0 : w - stripWidth;
  stripMask_ = std::make_shared<engine::Shape>();
  stripMask_->name = "stripMask";
  stripMask_->graphics().beginFill(0x000000);
  stripMask_->graphics().drawRect(0, 0, w, h);
  stripMask_->graphics().endFill();
  // Added after the slice and the bevel, so the strip covers both until it is dropped.
  addChild(strip_);
  addChild(stripMask_);
  strip_->setMask(stripMask_);

  alpha = 0;
  bitm_->alpha = 0;
  auto& context = engine::Context::current();
  const double time = kBuildMin + context.random().next() * kBuildSpread;
  auto& tweens = context.tweens();
  // The three tweens share one duration, so the strip reaches the card's own slice as the fade
  // ends and the picture does not jump at the swap.
  tweens.add(
      shared_from_this(), {{"alpha", 1}},
      {.time = time, .transition = engine::Ease::InCirc, .onComplete = [this] { buildEnded(); }});
  tweens.add(strip_, {{"x", flag ? w - stripWidth : 0}},
             {.time = time, .transition = engine::Ease::OutCirc});
  tweens.add(bitm_, {{"alpha", 1}}, {.time = time, .transition = engine::Ease::OutCirc});
}

void SideOneBitmMove::dropStrip() {
  // The tween stops first and the mask is detached before its shape goes. The pixels are disposed
  // of last, once the strip is off the side. Every pointer is tested, so a second call after
  // buildEnded does nothing.
  stopTweensOf({strip_});
  if (strip_) strip_->setMask(nullptr);
  if (strip_) removeChild(strip_.get());
  if (stripMask_) removeChild(stripMask_.get());
  strip_.reset();
  stripMask_.reset();
  if (stripPixels_) stripPixels_->dispose();
  stripPixels_.reset();
}

void SideOneBitmMove::buildEnded() {
  dropStrip();
  bitm_->visible = true;
  reportComplete();
}

void SideOneBitmMove::toDelete() {
  // Before the inherited teardown, while the strip and its mask are still children of this side.
  dropStrip();
  SideOneBitm::toDelete();
}

}  // namespace game
