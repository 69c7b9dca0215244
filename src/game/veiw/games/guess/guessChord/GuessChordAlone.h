#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/pixel_buffer.h"
#include "engine/display/shape.h"
#include "game/veiw/games/MiniGamesAlone.h"
#include "game/veiw/games/guess/guessChord/Slicer.h"

namespace game {

// The card game on its own canvas (`--mini-game cards`), set up and placed as
// the hub's host does it. Won alone, it waits for the last pair to fade, shows
// the whole picture the faces made, and a tap on it deals a fresh board.
class GuessChordAlone : public MiniGameAlone, public GuessChordHost {
 public:
  static constexpr double PICTURE_FADE_IN = 1;

  GuessChordAlone();
  ~GuessChordAlone() override;

  // Deals a board and lets the child play once every card has appeared.
  void deal();
  void userWasWn() override;
  void toDelete() override;

  const std::shared_ptr<Slicer>& slicer() const { return slicer_; }
  const std::shared_ptr<engine::Bitmap>& finishedPicture() const { return picture_; }
  nlohmann::json inspectorView() const;

 private:
  void dropBoard();
  void showFinishedPicture();
  void waitForTap();

  std::shared_ptr<engine::Node> host_;  // the hub's host placement
  std::shared_ptr<Slicer> slicer_;
  std::shared_ptr<engine::Bitmap> picture_;
  engine::SubscriptionBag subs_;
  engine::Subscription pictureTap_;
  engine::Subscription inspection_;
  std::uint32_t deals_ = 0;
};

std::shared_ptr<MiniGameAlone> createCardsAlone();

}  // namespace game
