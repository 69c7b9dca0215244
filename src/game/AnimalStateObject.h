#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/store/store_backend.h"

namespace game {

class PomvaleModel;

// The needs of one animal, kept across runs. Every field has a read operation
// and a write operation of the same name; each write saves the whole record
// into its slot of the saved list and flushes the save at once, so no care the
// child gave is ever lost to a closed game.
class AnimalStateObject {
 public:
  // Why the care scene hears from the clock when a meal falls due.
  static constexpr const char* TIME_FOR_EAT = "time_for_eat";

  // Wakefulness by hour of the day; kept for reference, nothing reads it.
  static constexpr std::array<std::uint32_t, 24> arSleep = {
      50, 60, 70, 80, 85, 90, 100, 95, 90, 80, 70, 60, 50, 40, 30, 20, 10, 5, 0, 5, 10, 20, 30, 40};

  // Meal states: not due yet, due (the animal is hungry), eaten.
  static constexpr std::int32_t MEAL_NOT_DUE = -1;
  static constexpr std::int32_t MEAL_DUE = 0;
  static constexpr std::int32_t MEAL_EATEN = 1;

  // With a saved record, takes over every saved field (a field that is missing
  // or holds what the game never writes into it, such as coins past the
  // gauge's 1000, reads as 0 or false; a missing or unreadable meal list or
  // list of greeting days, or one longer than the game makes, starts as on a
  // first start). Without one the fields stay empty until
  // toInit. Either way the model's oldHour becomes the clock's hour, so a fresh
  // clock does not run the hour's schedule a second time.
  AnimalStateObject(PomvaleModel& model, std::uint32_t num, const engine::Value* stored = nullptr);
  AnimalStateObject(const AnimalStateObject&) = delete;
  AnimalStateObject& operator=(const AnimalStateObject&) = delete;

  // The values of a new game, without saving them.
  void toInit();

  std::uint32_t num() const { return num_; }

  // Coins: +200 each new day, +25 per play; the coin gauge holds 0 to 1000.
  std::uint32_t COIN_BAR_VOLUME() const { return COIN_BAR_VOLUME_; }
  void COIN_BAR_VOLUME(std::uint32_t value);
  // Stars, 0 to 100; a write above 100 keeps 100. While the care scene's gauges
  // exist the star gauge follows every write.
  std::uint32_t EXPERIENCE_BAR_VOLUME() const { return EXPERIENCE_BAR_VOLUME_; }
  void EXPERIENCE_BAR_VOLUME(std::uint32_t value);
  std::uint32_t MOOD_BAR_VOLUME() const { return MOOD_BAR_VOLUME_; }
  void MOOD_BAR_VOLUME(std::uint32_t value);
  std::uint32_t CLEAN_BAR_VOLUME() const { return CLEAN_BAR_VOLUME_; }
  void CLEAN_BAR_VOLUME(std::uint32_t value);
  // Satiety.
  std::uint32_t ENERGY_BAR_VOLUME() const { return ENERGY_BAR_VOLUME_; }
  void ENERGY_BAR_VOLUME(std::uint32_t value);
  // Health.
  std::uint32_t DISEASE_BAR_VOLUME() const { return DISEASE_BAR_VOLUME_; }
  void DISEASE_BAR_VOLUME(std::uint32_t value);
  // Wakefulness.
  std::uint32_t SLEEP_IN_PERCENT() const { return SLEEP_IN_PERCENT_; }
  void SLEEP_IN_PERCENT(std::uint32_t value);
  bool WAS_CLEAR_IN_THIS_DAY() const { return WAS_CLEAR_IN_THIS_DAY_; }
  void WAS_CLEAR_IN_THIS_DAY(bool value);
  bool WAS_PLAY_IN_THIS_DAY() const { return WAS_PLAY_IN_THIS_DAY_; }
  void WAS_PLAY_IN_THIS_DAY(bool value);
  bool QUIZZ_WAS_SUCCESS() const { return QUIZZ_WAS_SUCCESS_; }
  void QUIZZ_WAS_SUCCESS(bool value);
  // Today's greeting was shown.
  bool infoPan1WasViz() const { return infoPan1WasViz_; }
  void infoPan1WasViz(bool value);
  std::int32_t deltaInDays() const { return deltaInDays_; }
  void deltaInDays(std::int32_t value);
  std::uint32_t daysPassed() const { return daysPassed_; }
  void daysPassed(std::uint32_t value);

  // Game days on which the greeting was shown (at most six).
  std::vector<std::uint32_t> arDaysInfo;
  // First meal (due at 10:00) and second meal (due at 16:00).
  std::array<std::int32_t, 2> arEat{MEAL_NOT_DUE, MEAL_NOT_DUE};

  // Saves the whole record, lists included, into its slot and flushes.
  void toStore();
  // The record as saved.
  engine::Value toStored() const;

 private:
  void setOldHourFromClock();
  void readStored(const engine::Value& stored);

  PomvaleModel& model_;
  std::uint32_t num_;
  std::uint32_t COIN_BAR_VOLUME_ = 0;
  std::uint32_t EXPERIENCE_BAR_VOLUME_ = 0;
  std::uint32_t MOOD_BAR_VOLUME_ = 0;
  std::uint32_t CLEAN_BAR_VOLUME_ = 0;
  std::uint32_t ENERGY_BAR_VOLUME_ = 0;
  std::uint32_t DISEASE_BAR_VOLUME_ = 0;
  std::uint32_t SLEEP_IN_PERCENT_ = 0;
  bool WAS_CLEAR_IN_THIS_DAY_ = false;
  bool WAS_PLAY_IN_THIS_DAY_ = false;
  bool QUIZZ_WAS_SUCCESS_ = false;
  bool infoPan1WasViz_ = false;
  std::int32_t deltaInDays_ = 0;
  std::uint32_t daysPassed_ = 0;
};

}  // namespace game
