#pragma once

#include <cstdint>
#include <memory>

#include "engine/display/pixel_buffer.h"
#include "engine/display/shape.h"
#include "game/veiw/games/guess/guessChord/rotator/sideOne/SideOneBase.h"

namespace game {

// The face that shows the card's own slice of the board's picture, with a soft
// inner shadow and a bevel so the cards read as separate tiles.
class SideOneBitm : public SideOneBase {
 public:
  // `rotatorX`, `rotatorY`: the card's centre on the board.
  SideOneBitm(std::shared_ptr<RotatorSettObj> settObj, std::uint32_t rotatorX,
              std::uint32_t rotatorY);

  // A plain fade-in over the blue card.
  void toCreate() override;
  void toDelete() override;

  const std::shared_ptr<engine::Bitmap>& bitm() const { return bitm_; }

 protected:
  // The slice under the card: the rectangle of the board it covers.
  void toCreateBitmap();
  void reportComplete();
  double halfWidth() const;
  double halfHeight() const;

  std::uint32_t rotatorX_, rotatorY_;
  std::shared_ptr<engine::PixelBuffer> slice_;
  std::shared_ptr<engine::Bitmap> bitm_;
  std::shared_ptr<engine::Shape> bevel_;
};

}  // namespace game
