#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "engine/time/timer.h"

namespace game {

class PomvaleModel;
class ResetAskPanel;

// The game clock in the top middle of the canvas and the ticker behind it: one
// real second is one game minute. Each tick recomputes the animal's mood, moves
// the clock on, saves it and redraws; a redraw that reaches a new hour runs the
// need schedule for every chosen animal. It lives from the first care scene
// until a passed quiz and keeps ticking over the map.
//
// Its art, the clip `gameTimerMc`, has text fields `txt1` (hours), `txt2`
// (minutes) and `txt3` (day), the blinking separator `points` and the buttons
// `resetBott` (start a new game, once the grown-up question below it is
// answered with the tick) and `upBott` (20 game minutes on).
class GameTimer : public engine::Node {
 public:
  // Makes a clip of the asset library by symbol name.
  using ClipFactory = std::function<std::shared_ptr<engine::Node>(const std::string& symbol)>;

  static constexpr const char* SYMBOL = "gameTimerMc";
  static constexpr double TICK_MS = 1000;
  static constexpr std::uint32_t UP_BUTTON_SECONDS = 1200;
  // Where the reset question stands, below the clock.
  static constexpr double RESET_ASK_Y = 160;

  // Starts ticking and draws at once; that first redraw already runs the
  // schedule when the hour differs from the last one run.
  explicit GameTimer(const ClipFactory& createClip);
  ~GameTimer() override;

  // True stops the ticker, false starts it again a full second before its next
  // tick. Pauses do not add up: one resume ends them all.
  void toPause(bool pause);
  // The care scene opened: the schedule runs for the current hour.
  void toCheckForFirstViz();
  // Moves the clock on; the next tick saves and shows it.
  void toAddTime(std::uint32_t amount);
  // Stops for good and removes the clip.
  void toDelete();

  bool ticking() const;
  // The question of the reset button while it is asked.
  const std::shared_ptr<ResetAskPanel>& resetAsk() const { return resetAsk_; }
  const std::shared_ptr<engine::Node>& gameTimerMc() const { return gameTimerMc_; }

 private:
  void onTick();
  void redraw();
  void runScheduleForChosenAnimals();
  void onResetBott();
  void onResetAnswered(bool yes);
  void closeResetAsk();
  void onUpBott();
  void setText(const char* field, const std::string& text);

  PomvaleModel& model_;
  ClipFactory createClip_;
  std::shared_ptr<engine::Node> gameTimerMc_;
  std::shared_ptr<ResetAskPanel> resetAsk_;
  std::unique_ptr<engine::Timer> timer_;
  engine::SubscriptionBag subscriptions_;
};

}  // namespace game
