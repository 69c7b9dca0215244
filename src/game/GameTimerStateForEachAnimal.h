#pragma once

namespace game {

class AnimalStateObject;
class PomvaleModel;

// The need schedule: what a new game hour does to one chosen animal. Meals fall
// due at 10:00 and 16:00 and are asked for an hour later, a new day at 06:00
// brings coins and the greeting, cleanliness drops every hour, wakefulness
// follows the time of day, and the animal is put to bed from 18:00 and woken at
// 06:00. Only the current animal's gauges, menu and notices are involved; the
// others just age.
class GameTimerStateForEachAnimal {
 public:
  // Runs the schedule for the model's oldHour, the hour just reached.
  static void setState(PomvaleModel& model, bool current, AnimalStateObject& record);

  // Wakefulness at an hour: 100 until 06:00, falling to 0 at 18:00.
  static int wakefulnessAt(int hour);
};

}  // namespace game
