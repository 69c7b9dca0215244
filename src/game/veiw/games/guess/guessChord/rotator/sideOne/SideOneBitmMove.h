#pragma once

#include <cstdint>
#include <memory>

#include "engine/display/pixel_buffer.h"
#include "engine/display/shape.h"
#include "game/veiw/games/guess/guessChord/rotator/sideOne/SideOneBitm.h"

namespace game {

// The face every card of the board uses. While it fades in, a strip of the
// picture's row slides sideways under a card-sized mask, from the slice that
// mirrors the card across the board's middle into the card's own slice.
class SideOneBitmMove : public SideOneBitm {
 public:
  // The strip a card at left edge `left` takes from a board `boardWidth` wide.
  struct Strip {
    std::uint32_t x1, x2;
    // The record's flag: false for the left half, whose picture slides to the
    // right, true for the right half, whose picture slides to the left.
    bool bitmapMoveDirectionToRight;
  };
  static Strip stripFor(std::uint32_t left, std::uint32_t cardWidth, std::uint32_t boardWidth);

  using SideOneBitm::SideOneBitm;
  void toCreate() override;
  void toDelete() override;

  const std::shared_ptr<engine::Bitmap>& strip() const { return strip_; }
  std::uint32_t x1() const { return x1_; }
  std::uint32_t x2() const { return x2_; }

 private:
  void buildEnded();
  void dropStrip();

  std::shared_ptr<engine::PixelBuffer> stripPixels_;
  std::shared_ptr<engine::Bitmap> strip_;
  std::shared_ptr<engine::Shape> stripMask_;
  std::uint32_t x1_ = 0, x2_ = 0;
};

}  // namespace game
