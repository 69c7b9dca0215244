#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "game/veiw/games/guess/guessChord/rotator/IRotator.h"
#include "game/veiw/games/guess/guessChord/rotator/RotatorAbstract.h"

namespace game {

// The card the board deals: the sliding picture face over the icon back.
class RotatorBase : public RotatorAbstract, public IRotator {
 public:
  static constexpr double DELETE_VIZ_TIME = 0.3;

  using RotatorAbstract::RotatorAbstract;
  ~RotatorBase() override;

  // Builds both sides about the card's centre; the board has placed the card.
  void toCreate() override;
  void toDelete() override;
  void toRotate(bool open) override { RotatorAbstract::toRotate(open); }
  void toFinalViz(bool final = true) override { RotatorAbstract::toFinalViz(final); }
  // A matched card fades away, then lets its sides go; nothing is reported.
  void toDeleteViz();

 private:
  engine::Subscription sideOneReady_;
};

}  // namespace game
