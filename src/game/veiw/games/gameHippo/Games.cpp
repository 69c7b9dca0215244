/*
 * Runs the mini-game hub, which is either showing the chooser or hosting one game, with `game_`
 * telling which. An icon click reaches `toCreateGame`, which slides the chooser off the canvas and
 * adds a host; `toDeleteGame` removes the host and slides the chooser back. The close button
 * instead asks the model's main object to delete the hub. `toDelete` takes down whatever is up,
 * without adding game time.
 */
#include "game/veiw/games/gameHippo/Games.h"

#include "engine/core/context.h"
#include "engine/events/event.h"
#include "game/GameAssets.h"
#include "game/GameTimer.h"
#include "game/NumberRules.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"
#include "game/veiw/games/AdditionGame1.h"
#include "game/veiw/games/AdditionGame2.h"
#include "game/veiw/games/AdditionGame3.h"

namespace game {

namespace {
constexpr double kWidth = PomvaleModel::ORIGINAL_WIDTH;
constexpr double kHeight = PomvaleModel::ORIGINAL_HEIGHT;
// The card board is laid out 640 wide at 1.3; the match-three host keeps its x.
constexpr double kCardsX = (kWidth - 640 * 1.3) / 2;
}  // namespace

// Indexed by choice minus one. The third place centres an area of 800 by 400, which at 1.7 covers
// 1360 by 680.
const Games::HostPlace Games::HOST_PLACES[3] = {
    {roundHalfUp(kCardsX), 50, 1.3},
    {roundHalfUp(kCardsX), 50, 1.5},
    {roundHalfUp((kWidth - 800 * 1.7) / 2), roundHalfUp((kHeight - 400 * 1.7) / 2), 1.7},
};

Games::Games() : model(PomvaleModel::getInstance()) {
  name = "games";
  podl_ = std::make_shared<engine::Shape>();
  podl_->name = "podl";
  podl_->graphics().beginFill(0x000000);
  podl_->graphics().drawRect(0, 0, kWidth, kHeight);
  podl_->alpha = DIMMER_ALPHA;
  addChild(podl_);
  addCloseButton();
  gameChoicer_ = std::make_shared<GameChoicer>();
  addChild(gameChoicer_);

  own(engine::Context::current().inspector().add("games", [this] {
    return nlohmann::json{{"state", game_ ? "hosting" : "chooser"},
                          {"game", hosted_},
                          {"chooserY", gameChoicer_ ? gameChoicer_->y : 0.0}};
  }));
}

std::shared_ptr<Games> Games::create() {
  // The constructor is private, so make_shared cannot reach it. The fade is added here because the
  // tween takes the shared pointer, which does not exist during construction.
  auto hub = std::shared_ptr<Games>(new Games());
  hub->alpha = 0;
  gameTweens().add(hub, {{"alpha", 1}},
                   {.time = FADE_IN_TIME, .transition = engine::Ease::OutQuad});
  return hub;
}

void Games::addCloseButton() {
  closeBott_ = createClip("helpBottCloseNew");
  closeBott_->name = "closeBott";
  closeBott_->gotoAndStop(1);
  closeBott_->x = CLOSE_X;
  closeBott_->y = CLOSE_Y;
  closeBott_->scaleX = closeBott_->scaleY = CLOSE_SCALE;
  closeBott_->buttonMode = true;
  addChild(closeBott_);
  // Pressed shows frame 2 until the pointer leaves; only a release on the
  // button closes the hub.
  closeSubs_ += closeBott_->onPointer(
      engine::events::kPointerDown, [this](engine::PointerEvent&) { closeBott_->gotoAndStop(2); });
  closeSubs_ += closeBott_->onPointer(
      engine::events::kPointerOut, [this](engine::PointerEvent&) { closeBott_->gotoAndStop(1); });
  closeSubs_ += closeBott_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) {
    closeBott_->gotoAndStop(1);
    playClickSound();
    if (model.main) model.main->toDeleteGames();
  });
}

std::shared_ptr<AdditionGame> Games::createHost(unsigned num) {
  switch (num) {
    case 1:
      return std::make_shared<AdditionGame1>(this);
    case 2:
      return std::make_shared<AdditionGame2>(this);
    case 3:
      return std::make_shared<AdditionGame3>(this);
    default:
      return nullptr;
  }
}

void Games::toCreateGame(unsigned num) {
  // The chooser is null after `toDelete`, so a late choice is ignored as well as a second one.
  if (game_ || !gameChoicer_) return;
  auto host = createHost(num);
  // An unknown number returns before the tween, leaving the chooser in place.
  if (!host) return;
  gameTweens().add(gameChoicer_, {{"y", CHOOSER_AWAY_Y}},
                   {.time = SLIDE_TIME, .transition = engine::Ease::OutCirc});
  const HostPlace& place = HOST_PLACES[num - 1];
  host->x = place.x;
  host->y = place.y;
  host->scaleX = host->scaleY = place.scale;
  // The host is placed, recorded and on the display list before `toCreate` runs, so its setup can
  // already find it through the hub.
  game_ = host;
  hosted_ = num;
  addChild(host);
  host->toCreate();
}

void Games::toDeleteGame() {
  if (game_) {
    // Emptying `game_` first means a nested call during the host's teardown finds nothing to
    // delete again, while the local pointer keeps the host alive until it has left the display
    // list.
    const auto host = std::exchange(game_, nullptr);
    hosted_ = 0;
    host->toDelete();
    engine::teardown(*host);
    removeChild(host.get());
  }
  // The minute and the chooser's return do not depend on a game having been hosted.
  if (model.gameTimer) model.gameTimer->toAddTime(WON_GAME_SECONDS);
  if (gameChoicer_)
    gameTweens().add(gameChoicer_, {{"y", 0}},
                     {.time = SLIDE_TIME, .transition = engine::Ease::OutCirc});
}

// Call once per hub: `podl_` is used without a null check and is null afterwards.
void Games::toDelete() {
  closeSubs_.clear();
  if (gameChoicer_) gameChoicer_->toDelete();
  podl_->graphics().clear();
  if (game_) {
    game_->toDelete();
    removeChild(game_.get());
    game_.reset();
    hosted_ = 0;
  }
  removeChildren();
  closeBott_.reset();
  podl_.reset();
  gameChoicer_.reset();
}

}  // namespace game
