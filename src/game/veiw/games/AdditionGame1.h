#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "game/veiw/games/AdditionGame.h"
#include "game/veiw/games/guess/guessChord/Slicer.h"

namespace game {

// Hosts the card pairs game: 6 by 6 cards cut from the zoo picture; a won
// board is dropped and the hub's chooser comes back.
class AdditionGame1 : public AdditionGame, public GuessChordHost {
 public:
  explicit AdditionGame1(Games* prevObj);

  void toCreate() override;
  void toDelete() override;
  // The board tells its host once the last pair is found.
  void userWasWn() override;

  const std::shared_ptr<Slicer>& slicer() const { return slicer_; }

 private:
  std::shared_ptr<Slicer> slicer_;
  engine::Subscription created_;
};

}  // namespace game
