/*
 * Builds the row of game icons and forwards a click to the hub, which is looked up in the model at
 * that moment, so a click without a hub does nothing.
 */
#include "game/veiw/games/gameHippo/GameChoicer.h"

#include "engine/events/event.h"
#include "game/GameAssets.h"
#include "game/PomvaleModel.h"
#include "game/veiw/games/gameHippo/Games.h"

namespace game {

GameChoicer::GameChoicer() {
  name = "gameChoicer";
  constexpr double centreX = PomvaleModel::ORIGINAL_WIDTH / 2;
  for (unsigned num = 1; num <= icons_.size(); ++num) {
    auto icon = createClip("gamesIcoMc");
    icon->name = "game" + std::to_string(num);
    icon->gotoAndStop(static_cast<int>(num));
    // Icon 2 sits in the centre, with 1 and 3 spaced 500 to its left and right.
    icon->x = centreX + (static_cast<double>(num) - 2) * ICON_SPACING;
    icon->y = ICON_Y;
    icon->buttonMode = true;
    own(icon->onPointer(engine::events::kClick, [num](engine::PointerEvent&) {
      if (auto& games = PomvaleModel::getInstance().games) games->toCreateGame(num);
    }));
    icons_[num - 1] = icon;
    addChild(icon);
  }
}

std::shared_ptr<engine::Clip> GameChoicer::icon(unsigned num) const {
  // Choices count from 1 but the array from 0; a number out of range gives null.
  return num >= 1 && num <= icons_.size() ? icons_[num - 1] : nullptr;
}

void GameChoicer::toDelete() {
  for (auto& icon : icons_) {
    if (!icon) continue;
    removeChild(icon.get());
    icon.reset();
  }
}

}  // namespace game
