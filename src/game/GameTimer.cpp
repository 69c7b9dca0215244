/*
 * Turns a one-second ticker into game time and passes the effects on to the model, the mood gauge
 * and the display. Ticks and the clock's buttons change the time held by the model and then call
 * redraw. There the hour is compared with the model's oldHour, and a difference sends the record
 * of each chosen animal through the schedule. The schedule takes its hour from oldHour too, so
 * that field has to be set before it runs.
 */
#include "game/GameTimer.h"

#include "engine/core/context.h"
#include "engine/display/text_field.h"
#include "engine/events/event.h"
#include "game/AnimalStateObject.h"
#include "game/GameRules.h"
#include "game/GameTimerStateForEachAnimal.h"
#include "game/NumberRules.h"
#include "game/PomvaleModel.h"
#include "game/ResetAskPanel.h"
#include "game/SensorsContract.h"

namespace game {

namespace {

std::string twoDigits(std::uint32_t value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

GameTimer::GameTimer(const ClipFactory& createClip)
    : model_(PomvaleModel::getInstance()), createClip_(createClip) {
  name = "gameTimer";
  x = rules::CLOCK_X;
  y = rules::CLOCK_Y;
  if (createClip) gameTimerMc_ = createClip(SYMBOL);
  // Without its art the clock still keeps the time.
  if (!gameTimerMc_) gameTimerMc_ = std::make_shared<engine::Node>();
  gameTimerMc_->name = SYMBOL;
  addChild(gameTimerMc_);
  setText("txt1", "00");
  setText("txt2", "00");

  // Both buttons are optional: art that lacks one gives a clock without that action.
  if (auto reset = gameTimerMc_->find("resetBott")) {
    subscriptions_ += reset->on(engine::events::kClick, [this](engine::Event&) { onResetBott(); });
  }
  if (auto up = gameTimerMc_->find("upBott")) {
    subscriptions_ += up->on(engine::events::kClick, [this](engine::Event&) { onUpBott(); });
  }

  timer_ = std::make_unique<engine::Timer>(TICK_MS, 0);
  subscriptions_ += timer_->onTick([this] { onTick(); });
  timer_->start();
  // The clock shows itself in dumps for as long as it lives.
  subscriptions_ += engine::Context::current().inspector().add("clock", [this] {
    return nlohmann::json{{"ticking", ticking()}};
  });
  redraw();
}

GameTimer::~GameTimer() = default;

bool GameTimer::ticking() const {
  return timer_ && timer_->running();
}

void GameTimer::toPause(bool pause) {
  // After toDelete there is no timer, so a late pause or resume does nothing.
  if (!timer_) return;
  if (pause) {
    timer_->stop();
  } else {
    timer_->start();
  }
}

void GameTimer::toCheckForFirstViz() {
  // Set first, because the schedule reads its hour from here and the next redraw must not take the
  // same hour for a new one. Unlike redraw, this runs the schedule even when the hour has not
  // changed.
  model_.oldHour = static_cast<std::int32_t>(model_.gameTime.hours);
  runScheduleForChosenAnimals();
}

void GameTimer::toAddTime(std::uint32_t amount) {
  model_.gameTime.addSeconds(amount);
}

void GameTimer::toDelete() {
  // The question closes and the subscriptions go before the timer and the clip they listen to are
  // released.
  closeResetAsk();
  subscriptions_.clear();
  if (timer_) timer_->stop();
  timer_.reset();
  if (gameTimerMc_) gameTimerMc_->removeFromParent();
  gameTimerMc_.reset();
}

void GameTimer::onTick() {
  // The schedule may hand control to panels that drop this clock.
  auto keepAlive = weak_from_this().lock();

  // After the reset button the current animal has no record until the next
  // start: the clock goes on, the mood stays as it is.
  AnimalStateObject* r = model_.currentRecord();
  if (auto sensors = model_.sensors; r && sensors) {
    using rules::MOOD_WEIGHT;
    const double play = r->WAS_PLAY_IN_THIS_DAY() ? rules::MOOD_PLAY_BONUS : 0;
    // Cleanliness 80, satiety 60, wakefulness 40 and a play give 20 + 15 + 10 + 25 = 70. Without
    // the play the most that can be reached from full values is 75.
    double mood = r->CLEAN_BAR_VOLUME() / 100.0 * MOOD_WEIGHT +
                  r->ENERGY_BAR_VOLUME() / 100.0 * MOOD_WEIGHT +
                  r->SLEEP_IN_PERCENT() / 100.0 * MOOD_WEIGHT + play;
    mood = roundHalfUp(mood);
    // A filthy animal is unhappy whatever else it has.
    if (r->CLEAN_BAR_VOLUME() == 0) mood = 0;
    SensorContract& gauge = sensors->sensorAt(SensorsContract::SENSOR_MOOD);
    // An unchanged mood leaves the gauge alone. The second argument is true for a fall: going from
    // 75 to 70 passes true, from 70 to 75 false.
    if (mood != gauge.getVolume()) gauge.toChangeVolume(mood, !(mood > gauge.getVolume()));
  }

  model_.gameTime.addSeconds(rules::GAME_SECONDS_PER_TICK);
  model_.storeGameTime();
  model_.flushStore();
  redraw();
}

void GameTimer::redraw() {
  if (gameTimerMc_) {
    // Toggled on every redraw, so a button that redraws also flips the separator between ticks.
    if (auto points = gameTimerMc_->find("points")) points->visible = !points->visible;
  }
  setText("txt1", twoDigits(model_.gameTime.hours));
  setText("txt2", twoDigits(model_.gameTime.minutes));
  setText("txt3", std::to_string(model_.gameTime.days));

  const auto hour = static_cast<std::int32_t>(model_.gameTime.hours);
  // Tested for any difference, not for a later hour, so 23 to 0 at midnight counts. A jump across
  // several hours runs the schedule once, for the hour it lands on.
  if (hour != model_.oldHour) {
    model_.oldHour = hour;
    runScheduleForChosenAnimals();
  }
}

void GameTimer::runScheduleForChosenAnimals() {
  // A copy: what the schedule sets off must not change the walk.
  const auto chosen = model_.arAnimalsWhichChoosen;
  for (const auto& animal : chosen) {
    AnimalStateObject* r = model_.record(animal.num);
    // A chosen animal may have no record, as after a reset; it is passed over.
    if (!r) continue;
    GameTimerStateForEachAnimal::setState(model_, animal.num == model_.curentAnimalNow, *r);
  }
}

void GameTimer::onResetBott() {
  if (resetAsk_) return;  // already asking
  resetAsk_ =
      std::make_shared<ResetAskPanel>(createClip_ ? createClip_(ResetAskPanel::SYMBOL) : nullptr,
                                      [this](bool yes) { onResetAnswered(yes); });
  resetAsk_->y = RESET_ASK_Y;
  addChild(resetAsk_);
}

void GameTimer::onResetAnswered(bool yes) {
  closeResetAsk();
  if (!yes) return;
  // The redraw follows at once, so the display shows the model's new time without waiting for a
  // tick.
  model_.tempToResetDatas();
  redraw();
}

void GameTimer::closeResetAsk() {
  if (!resetAsk_) return;
  resetAsk_->toDelete();
  resetAsk_->removeFromParent();
  resetAsk_.reset();
}

void GameTimer::onUpBott() {
  // At 10:50 this gives 11:10, and the redraw below then runs the schedule for hour 11.
  model_.gameTime.addSeconds(UP_BUTTON_SECONDS);
  redraw();
  model_.storeGameTime();
  model_.flushStore();
}

void GameTimer::setText(const char* field, const std::string& text) {
  if (!gameTimerMc_) return;
  // A field missing from the art is skipped, so the plain node used without art needs no special
  // case.
  if (auto txt = gameTimerMc_->findAs<engine::TextField>(field)) txt->setText(text);
}

}  // namespace game
