#include "game/AnimalStateObject.h"

#include <algorithm>
#include <cstdint>

#include "game/GameRules.h"
#include "game/GameTime.h"
#include "game/NumberRules.h"
#include "game/PomvaleModel.h"
#include "game/SavedValues.h"
#include "game/SensorsContract.h"

namespace game {

namespace {

// The greatest game day the saved clock can reach.
constexpr double kLastDay = 4294967295.0 / GameTime::SECONDS_IN_DAY;

const engine::Value* field(const engine::Value& stored, const char* key) {
  const auto it = stored.find(key);
  return it == stored.end() ? nullptr : &*it;
}

// A field the game could have written, else 0 as for a missing one.
std::uint32_t readUint32(const engine::Value& stored, const char* key, double max) {
  const auto number = savedNumberWithin(field(stored, key), 0, max);
  return number ? toUint32(*number) : 0;
}

std::int32_t readInt32(const engine::Value& stored, const char* key) {
  const auto number = savedNumberWithin(field(stored, key), INT32_MIN, INT32_MAX);
  return number ? toInt32(*number) : 0;
}

bool readBool(const engine::Value& stored, const char* key) {
  const engine::Value* value = field(stored, key);
  return value && value->is_boolean() && value->get<bool>();
}

}  // namespace

AnimalStateObject::AnimalStateObject(PomvaleModel& model, std::uint32_t num,
                                     const engine::Value* stored)
    : model_(model), num_(num) {
  if (stored) {
    readStored(*stored);
    setOldHourFromClock();
  }
}

void AnimalStateObject::readStored(const engine::Value& stored) {
  if (!stored.is_object()) return;
  // Only the fields below are read, each within what the game writes into it:
  // whatever else a record holds is left out of it when it is saved again.
  COIN_BAR_VOLUME_ = readUint32(stored, "COIN_BAR_VOLUME", rules::MAX_COINS);
  EXPERIENCE_BAR_VOLUME_ = readUint32(stored, "EXPERIENCE_BAR_VOLUME", rules::MAX_VALUE);
  MOOD_BAR_VOLUME_ = readUint32(stored, "MOOD_BAR_VOLUME", rules::MAX_VALUE);
  CLEAN_BAR_VOLUME_ = readUint32(stored, "CLEAN_BAR_VOLUME", rules::MAX_VALUE);
  ENERGY_BAR_VOLUME_ = readUint32(stored, "ENERGY_BAR_VOLUME", rules::MAX_VALUE);
  DISEASE_BAR_VOLUME_ = readUint32(stored, "DISEASE_BAR_VOLUME", rules::MAX_VALUE);
  SLEEP_IN_PERCENT_ = readUint32(stored, "SLEEP_IN_PERCENT", rules::MAX_VALUE);
  WAS_CLEAR_IN_THIS_DAY_ = readBool(stored, "WAS_CLEAR_IN_THIS_DAY");
  WAS_PLAY_IN_THIS_DAY_ = readBool(stored, "WAS_PLAY_IN_THIS_DAY");
  QUIZZ_WAS_SUCCESS_ = readBool(stored, "QUIZZ_WAS_SUCCESS");
  infoPan1WasViz_ = readBool(stored, "infoPan1WasViz");
  deltaInDays_ = readInt32(stored, "deltaInDays");
  daysPassed_ = readUint32(stored, "daysPassed", UINT32_MAX);

  // A damaged list must not leave the animal without meals or greeting days:
  // it starts over as in a new game, the rest of the record is kept. A list
  // longer than the game ever makes is damaged as a whole.
  arEat = {MEAL_NOT_DUE, MEAL_NOT_DUE};
  if (const engine::Value* eat = field(stored, "arEat");
      eat && eat->is_array() && eat->size() <= arEat.size()) {
    for (std::size_t i = 0; i < eat->size(); ++i) {
      if (const auto meal = savedNumberWithin(&(*eat)[i], INT32_MIN, INT32_MAX))
        arEat[i] = toInt32(*meal);
    }
  }
  arDaysInfo.clear();
  if (const engine::Value* days = field(stored, "arDaysInfo");
      days && days->is_array() && days->size() <= rules::GREETING_DAYS) {
    for (const auto& day : *days) {
      if (const auto number = savedNumberWithin(&day, 0, kLastDay))
        arDaysInfo.push_back(toUint32(*number));
    }
  }
}

void AnimalStateObject::toInit() {
  COIN_BAR_VOLUME_ = 200;
  EXPERIENCE_BAR_VOLUME_ = 0;
  MOOD_BAR_VOLUME_ = 100;
  CLEAN_BAR_VOLUME_ = 100;
  ENERGY_BAR_VOLUME_ = 100;
  DISEASE_BAR_VOLUME_ = 100;
  SLEEP_IN_PERCENT_ = 100;
  WAS_CLEAR_IN_THIS_DAY_ = false;
  WAS_PLAY_IN_THIS_DAY_ = false;
  QUIZZ_WAS_SUCCESS_ = false;
  infoPan1WasViz_ = false;
  deltaInDays_ = 0;
  daysPassed_ = 0;
  arDaysInfo.clear();
  arEat = {MEAL_NOT_DUE, MEAL_NOT_DUE};
  setOldHourFromClock();
}

void AnimalStateObject::setOldHourFromClock() {
  model_.oldHour = static_cast<std::int32_t>(model_.gameTime.hours);
}

engine::Value AnimalStateObject::toStored() const {
  return engine::Value{{"arEat", arEat},
                       {"arDaysInfo", arDaysInfo},
                       {"COIN_BAR_VOLUME", COIN_BAR_VOLUME_},
                       {"EXPERIENCE_BAR_VOLUME", EXPERIENCE_BAR_VOLUME_},
                       {"MOOD_BAR_VOLUME", MOOD_BAR_VOLUME_},
                       {"CLEAN_BAR_VOLUME", CLEAN_BAR_VOLUME_},
                       {"ENERGY_BAR_VOLUME", ENERGY_BAR_VOLUME_},
                       {"DISEASE_BAR_VOLUME", DISEASE_BAR_VOLUME_},
                       {"SLEEP_IN_PERCENT", SLEEP_IN_PERCENT_},
                       {"WAS_CLEAR_IN_THIS_DAY", WAS_CLEAR_IN_THIS_DAY_},
                       {"WAS_PLAY_IN_THIS_DAY", WAS_PLAY_IN_THIS_DAY_},
                       {"QUIZZ_WAS_SUCCESS", QUIZZ_WAS_SUCCESS_},
                       {"infoPan1WasViz", infoPan1WasViz_},
                       {"deltaInDays", deltaInDays_},
                       {"daysPassed", daysPassed_}};
}

void AnimalStateObject::toStore() {
  // The model saves every record into its slot, this one included.
  model_.flushStore();
}

void AnimalStateObject::COIN_BAR_VOLUME(std::uint32_t value) {
  COIN_BAR_VOLUME_ = value;
  toStore();
}

void AnimalStateObject::EXPERIENCE_BAR_VOLUME(std::uint32_t value) {
  const std::uint32_t old = EXPERIENCE_BAR_VOLUME_;
  EXPERIENCE_BAR_VOLUME_ = std::min<std::uint32_t>(value, 100);
  // A write that does not raise the stars shows as a fall, even one that only
  // repeats the value.
  if (auto sensors = model_.sensors) {
    sensors->sensorAt(SensorsContract::SENSOR_STARS)
        .toChangeVolume(EXPERIENCE_BAR_VOLUME_, !(value > old));
  }
  toStore();
}

void AnimalStateObject::MOOD_BAR_VOLUME(std::uint32_t value) {
  MOOD_BAR_VOLUME_ = value;
  toStore();
}

void AnimalStateObject::CLEAN_BAR_VOLUME(std::uint32_t value) {
  CLEAN_BAR_VOLUME_ = value;
  toStore();
}

void AnimalStateObject::ENERGY_BAR_VOLUME(std::uint32_t value) {
  ENERGY_BAR_VOLUME_ = value;
  toStore();
}

void AnimalStateObject::DISEASE_BAR_VOLUME(std::uint32_t value) {
  DISEASE_BAR_VOLUME_ = value;
  toStore();
}

void AnimalStateObject::SLEEP_IN_PERCENT(std::uint32_t value) {
  SLEEP_IN_PERCENT_ = value;
  toStore();
}

void AnimalStateObject::WAS_CLEAR_IN_THIS_DAY(bool value) {
  WAS_CLEAR_IN_THIS_DAY_ = value;
  toStore();
}

void AnimalStateObject::WAS_PLAY_IN_THIS_DAY(bool value) {
  WAS_PLAY_IN_THIS_DAY_ = value;
  toStore();
}

void AnimalStateObject::QUIZZ_WAS_SUCCESS(bool value) {
  QUIZZ_WAS_SUCCESS_ = value;
  toStore();
}

void AnimalStateObject::infoPan1WasViz(bool value) {
  infoPan1WasViz_ = value;
  toStore();
}

void AnimalStateObject::deltaInDays(std::int32_t value) {
  deltaInDays_ = value;
  toStore();
}

void AnimalStateObject::daysPassed(std::uint32_t value) {
  daysPassed_ = value;
  toStore();
}

}  // namespace game
