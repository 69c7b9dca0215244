/*
 * Builds a card face from the board's picture and fades it in. toCreateBitmap only cuts, shades
 * and outlines the slice, so a derived face can reuse it with an entrance of its own and then call
 * reportComplete. The face owns the slice's pixels until toDelete disposes of them.
 */
#include "game/veiw/games/guess/guessChord/rotator/sideOne/SideOneBitm.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/NumberRules.h"
#include "game/veiw/games/guess/guessChord/events/RotatorEvent.h"
#include "game/veiw/games/guess/guessChord/rotator/sideOne/InnerShadow.h"

namespace game {

namespace {
constexpr double kFadeMin = 0.3, kFadeSpread = 1.0;
}

SideOneBitm::SideOneBitm(std::shared_ptr<RotatorSettObj> settObj, std::uint32_t rotatorX,
                         std::uint32_t rotatorY)
    : SideOneBase(std::move(settObj)), rotatorX_(rotatorX), rotatorY_(rotatorY) {}

double SideOneBitm::halfWidth() const {
  // Rounded so that the slice starts on a whole pixel: a width of 75 gives 38.
  return roundHalfUp(settObj_->rotatorWidth / 2.0);
}
double SideOneBitm::halfHeight() const {
  return roundHalfUp(settObj_->rotatorHeight / 2.0);
}

void SideOneBitm::toCreateBitmap() {
  const int w = static_cast<int>(settObj_->rotatorWidth);
  const int h = static_cast<int>(settObj_->rotatorHeight);
  slice_ = std::make_shared<engine::PixelBuffer>(w, h, false, 0xFF000000);
  // A card 100 wide centred at 150 copies from x 100. Without a board picture the slice stays
  // black.
  if (model_.slicePic)
    slice_->copyPixels(*model_.slicePic,
                       {rotatorX_ - halfWidth(), rotatorY_ - halfHeight(), double(w), double(h)},
                       {0, 0});
  engine::DropShadowFilter shade;
  shade.distance = 1;
  shade.angle = -135;
  shade.color = 0x000000;
  shade.alpha = 0.3;
  shade.blurX = shade.blurY = 10;
  shade.strength = 1;
  shade.quality = 10;
  shade.inner = true;
  bakeInnerShadow(*slice_, shade);
  bitm_ = std::make_shared<engine::Bitmap>(slice_);
  bitm_->name = "bitm";
  addChild(bitm_);

  bevel_ = std::make_shared<engine::Shape>();
  bevel_->name = "bevel";
  auto& g = bevel_->graphics();
  g.lineStyle(1, 0xFFFFFF, 0.2);
  // Light runs up the left edge and along the top. The pen stays at the top right corner when the
  // style changes, so the dark line continues down and back along the bottom.
  g.moveTo(0, h - 1);
  g.lineTo(0, 0);
  g.lineTo(w - 1, 0);
  g.lineStyle(1, 0x000000, 0.3);
  g.lineTo(w - 1, h - 1);
  g.lineTo(0, h - 1);
  addChild(bevel_);
}

void SideOneBitm::toCreate() {
  SideBase::toCreate();
  toCreateBitmap();
  alpha = 0;
  auto& context = engine::Context::current();
  // Between 0.3 and 1.3, drawn per card, so the faces do not all appear in step.
  const double time = kFadeMin + context.random().next() * kFadeSpread;
  context.tweens().add(shared_from_this(), {{"alpha", 1}},
                       {.time = time, .transition = engine::Ease::InOutCirc, .onComplete = [this] {
                          reportComplete();
                        }});
}

void SideOneBitm::reportComplete() {
  dispatch(RotatorEvent(RotatorEvent::SIDE_ONE_COMPLETE, nullptr, true));
}

void SideOneBitm::toDelete() {
  // The bitmap's tweens are stopped while its pointer still exists. The nodes are released before
  // the pixels are disposed of, so this face keeps no bitmap over dead pixels.
  stopTweensOf({bitm_});
  SideAbstract::toDelete();
  if (bevel_) bevel_->graphics().clear();
  bevel_.reset();
  bitm_.reset();
  if (slice_) slice_->dispose();
  slice_.reset();
}

}  // namespace game
