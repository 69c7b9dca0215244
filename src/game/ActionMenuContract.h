#pragma once

namespace game {

// What the model and the game clock ask of the care scene's action menu
// (ActionMenu). Buttons: 0 play, 1 feed, 2 heal, 3 sleep, 4 shower.
class ActionMenuContract {
 public:
  virtual ~ActionMenuContract() = default;

  // Starts that care action, whether the button is locked or not (the clock
  // presses sleep at night).
  virtual void bottWasClick(int index) = 0;
  // An action ended: no button selected, every button back and enabled.
  virtual void toReset() = 0;
  // Locks and unlocks the buttons from the needs; may ask for a notice.
  virtual void analizAboutLock() = 0;
};

}  // namespace game
