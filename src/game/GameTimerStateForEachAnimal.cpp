/*
 * Applies one game hour to one animal's record. Cleanliness and wakefulness are rewritten for
 * every animal passed in, while meals, the hunger notice, morning coins, bedtime and waking
 * concern the current one alone. The hour is the model's oldHour, which the caller sets
 * beforehand. The meal states keep a meal from falling due twice, but dirt is taken on each call,
 * even within the same hour.
 */
#include "game/GameTimerStateForEachAnimal.h"

#include <algorithm>
#include <cstdint>

#include "game/ActionMenuContract.h"
#include "game/AloneAnimalArrayContract.h"
#include "game/AnimalStateObject.h"
#include "game/GameBodyContract.h"
#include "game/GameRules.h"
#include "game/NumberRules.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/SensorsContract.h"
#include "game/veiw/AloneAnimalPoses.h"

namespace game {

namespace {

constexpr int kSleepButton = 3;

// The meal of that slot is now due: the animal gets hungry at once.
void mealFallsDue(PomvaleModel& model, AnimalStateObject& r, std::size_t meal) {
  // Changing arEat saves nothing by itself; the satiety write below stores it with the rest of the
  // record, so it has to come first.
  r.arEat[meal] = AnimalStateObject::MEAL_DUE;
  const double energy = model.toAddSensorVolume(
      SensorsContract::SENSOR_ENERGY, -rules::MEAL_DUE_SATIETY_LOSS, true, r.ENERGY_BAR_VOLUME());
  r.ENERGY_BAR_VOLUME(toUint32(energy));
  if (auto scene = model.gameBody) scene->timeHasCome(AnimalStateObject::TIME_FOR_EAT);
}

}  // namespace

int GameTimerStateForEachAnimal::wakefulnessAt(int hour) {
  // Hour 12 gives 100 - 6 * 100 / 12 = 50. Hour 3 gives 125 and hour 20 a negative value, which
  // the clamp turns into 100 and 0.
  const double w = roundHalfUp(100.0 - (hour - rules::MORNING_HOUR) * 100.0 / rules::WAKEFUL_HOURS);
  return static_cast<int>(std::clamp(w, 0.0, 100.0));
}

void GameTimerStateForEachAnimal::setState(PomvaleModel& model, bool current,
                                           AnimalStateObject& r) {
  using P = AloneAnimalPoses;
  using namespace rules;
  const std::int32_t h = model.oldHour;

  if (h == FIRST_MEAL_HOUR && r.arEat[0] == AnimalStateObject::MEAL_NOT_DUE && current)
    mealFallsDue(model, r, 0);

  // A meal still due an hour after it fell due: tell the child.
  if (current && ((h == FIRST_MEAL_HOUR + HUNGER_NOTICE_DELAY_HOURS &&
                   r.arEat[0] == AnimalStateObject::MEAL_DUE) ||
                  (h == SECOND_MEAL_HOUR + HUNGER_NOTICE_DELAY_HOURS &&
                   r.arEat[1] == AnimalStateObject::MEAL_DUE))) {
    if (model.main) model.main->toCreateInfoPanHangry();
  }

  if (h == SECOND_MEAL_HOUR && r.arEat[1] == AnimalStateObject::MEAL_NOT_DUE && current)
    mealFallsDue(model, r, 1);

  if (h == MORNING_HOUR && current) {
    const double coins = model.toAddSensorVolume(SensorsContract::SENSOR_COINS, NEW_DAY_COINS,
                                                 false, r.COIN_BAR_VOLUME());
    r.COIN_BAR_VOLUME(toUint32(coins));
    model.resetForNewDay();
  }

  const std::uint32_t clean = r.CLEAN_BAR_VOLUME();
  // Compared before subtracting because the values are unsigned: 3 - 4 would wrap to a huge number
  // instead of stopping at 0.
  const std::uint32_t c = clean > HOURLY_DIRT ? clean - HOURLY_DIRT : 0;
  r.CLEAN_BAR_VOLUME(c);
  if (current) {
    model.toChangeSensorVolume(SensorsContract::SENSOR_CLEAN, c, true);
    if (auto roster = model.arAnimals) roster->toChangeCleanForBody(c);
  }

  const int w = wakefulnessAt(h);

  const std::uint32_t clockHour = model.gameTime.hours;
  // Before 6:00 wakefulness is clamped to 100, so the test for 0 misses those hours and the clock
  // test covers them. The pose test keeps a sleeping animal from being sent to bed again every
  // hour.
  if (current && model.AMINAL_CURRENT_POZE != P::ANIMAL_POSE_SLEEP &&
      (w == 0 || clockHour >= BEDTIME_HOUR || clockHour < MORNING_HOUR)) {
    if (auto menu = model.actionMenu) menu->bottWasClick(kSleepButton);
  }

  if (h == MORNING_HOUR && model.AMINAL_CURRENT_POZE == P::ANIMAL_POSE_SLEEP && current) {
    model.userWasSomeAction();
  }

  // Derived from the hour alone, so whatever value the record held before is replaced.
  r.SLEEP_IN_PERCENT(static_cast<std::uint32_t>(w));

  if (current) {
    model.toChangeSensorVolume(SensorsContract::SENSOR_SLEEP, w, true);
    // Comes last, when the record already holds this hour's cleanliness and wakefulness.
    if (auto menu = model.actionMenu) menu->analizAboutLock();
  }
}

}  // namespace game
