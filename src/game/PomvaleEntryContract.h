#pragma once

#include <string>

namespace game {

// The entry object's panels, as the model, the game clock and the action menu
// ask for them. The entry object (Pomvale) implements this contract; it shows
// a notice only when no other notice or greeting is open.
class PomvaleEntryContract {
 public:
  virtual ~PomvaleEntryContract() = default;

  // A screen reports it is done (the screen identifiers of PomvaleModel).
  virtual void screenReady(const std::string& screen) = 0;

  // The need notices: hungry, dirty, bored, sleepy, unwell.
  virtual void toCreateInfoPanHangry() = 0;
  virtual void toCreateInfoPanWash() = 0;
  virtual void toCreateInfoPanPlay() = 0;
  virtual void toCreateInfoPanSleep() = 0;
  virtual void toCreateInfoPanSick() = 0;
  // The daily greeting, when it is due for the current animal.
  virtual void toCreateInfoPanDay() = 0;
  // A notice of this kind (InfoPanAboutSomeAction's constants) was closed.
  virtual void infoPanHangryReadyForDelete(const std::string& kind) = 0;
  // The daily greeting was closed.
  virtual void infoPanReadyForDelete() = 0;
  // The current animal's quiz, offered by the star gauge.
  virtual void toCreateQuissPan() = 0;
  // The quiz is over; with goOn (a perfect score) the choice of a new animal follows.
  virtual void quissPanReadyForDelete(bool goOn = true) = 0;

  // The mini-game hub over the care scene: opened by the games icon of the
  // fan, closed by its own close button.
  virtual void toCreateGames() = 0;
  virtual void toDeleteGames() = 0;
};

}  // namespace game
