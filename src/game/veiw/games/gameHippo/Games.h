#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/shape.h"
#include "game/veiw/games/AdditionGame.h"
#include "game/veiw/games/gameHippo/GameChoicer.h"

namespace game {

class PomvaleModel;

// The mini-game hub over the dimmed care scene: a close button, the chooser of
// three games, and at most one hosted game. Only the card game ends by itself
// (won: the chooser comes back a game minute later); the others run until the
// close button.
class Games : public engine::Node {
 public:
  static constexpr double DIMMER_ALPHA = 0.3;
  static constexpr double FADE_IN_TIME = 1;
  static constexpr double SLIDE_TIME = 1;
  static constexpr double CHOOSER_AWAY_Y = -1000;
  static constexpr double CLOSE_X = 1500, CLOSE_Y = 100, CLOSE_SCALE = 0.5;
  static constexpr std::uint32_t WON_GAME_SECONDS = 60;

  // Where each host stands and how large, by choice (1 to 3).
  struct HostPlace {
    double x, y, scale;
  };
  static const HostPlace HOST_PLACES[3];

  // Builds the dimmer, the close button and the chooser, and fades the hub in.
  static std::shared_ptr<Games> create();

  // Slides the chooser away and hosts game n (a second choice while one is
  // hosted does nothing).
  void toCreateGame(unsigned num);
  // The hosted game is over: it goes, a game minute passes, the chooser comes back.
  void toDeleteGame();
  void toDelete();

  const std::shared_ptr<AdditionGame>& game() const { return game_; }
  const std::shared_ptr<GameChoicer>& gameChoicer() const { return gameChoicer_; }
  const std::shared_ptr<engine::Clip>& closeBott() const { return closeBott_; }

 private:
  Games();
  void addCloseButton();
  std::shared_ptr<AdditionGame> createHost(unsigned num);

  PomvaleModel& model;
  std::shared_ptr<engine::Shape> podl_;
  std::shared_ptr<engine::Clip> closeBott_;
  std::shared_ptr<GameChoicer> gameChoicer_;
  std::shared_ptr<AdditionGame> game_;
  unsigned hosted_ = 0;
  engine::SubscriptionBag closeSubs_;
};

}  // namespace game
