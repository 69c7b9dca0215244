#pragma once

#include <memory>

#include "engine/display/pixel_buffer.h"
#include "game/veiw/games/guess/guessChord/rotator/SideAbstract.h"

namespace game {

// The back of a card: its icon on red.
class SideTwoBase : public SideBase {
 public:
  // The icon's symbol for a card's `picType` (0 gives "icons1").
  static std::string iconSymbol(std::uint32_t picType);
  // Where the turned icon stands, so that it covers a card of the host's size.
  static constexpr double ICON_X = 100;

  using SideBase::SideBase;
  void toCreate() override;
  void toDelete() override;

  const std::shared_ptr<engine::Bitmap>& icon() const { return icon_; }

 private:
  std::shared_ptr<engine::Bitmap> icon_;
};

}  // namespace game
