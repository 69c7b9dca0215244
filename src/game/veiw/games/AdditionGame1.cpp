/*
 * Ties the card board to the hub: it configures the model before a board exists, opens the board
 * to presses once its cards are laid, and passes a win on to the hub if there is one.
 */
#include "game/veiw/games/AdditionGame1.h"

#include "game/veiw/games/gameHippo/Games.h"
#include "game/veiw/games/guess/guessChord/GuessChordSettings.h"
#include "game/veiw/games/guess/guessChord/events/SlicerEvent.h"

namespace game {

AdditionGame1::AdditionGame1(Games* prevObj) : AdditionGame(prevObj) {
  name = "additionGame1";
  configureGuessChordModel();
}

void AdditionGame1::toCreate() {
  slicer_ = std::make_shared<Slicer>(*this);
  addChildAt(slicer_, 0);
  // The board takes no press until every card is there.
  created_ = slicer_->on(SlicerEvent::SLICER_CREATE_COMPLETE, [this](engine::Event&) {
    if (slicer_) slicer_->toEnabled(true);
  });
  slicer_->toCreate();
}

void AdditionGame1::userWasWn() {
  if (prevObj) prevObj->toDeleteGame();
}

void AdditionGame1::toDelete() {
  created_.reset();
  if (!slicer_) return;
  slicer_->toDelete();
  removeChild(slicer_.get());
  slicer_.reset();
}

}  // namespace game
