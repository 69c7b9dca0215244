/*
 * Copies the fixed settings into the card game's single model. It has to run before a board is
 * created, because the board reads its rows, columns, sizes and gap from there.
 */
#include "game/veiw/games/guess/guessChord/GuessChordSettings.h"

#include "game/GameAssets.h"
#include "game/veiw/games/guess/guessChord/model/GuessChordModel.h"

namespace game {

void configureGuessChordModel() {
  auto& model = GuessChordModel::getInstance();
  model.slicePic = createBitmapData(GuessChordSettings::PICTURE);
  model.sliceStr = GuessChordSettings::ROWS;
  model.sliceStb = GuessChordSettings::COLUMNS;
  model.sliceWidth = GuessChordSettings::CARD_WIDTH;
  model.sliceHeight = GuessChordSettings::CARD_HEIGHT;
  model.sliceDelta = GuessChordSettings::GAP;
  model.rotationDuration = GuessChordSettings::TURN_SECONDS;
}

}  // namespace game
