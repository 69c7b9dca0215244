/*
 * Runs the hourly schedule for chosen hours and checks what it does to the animals' records, the
 * gauges, the scene, the menu and the saved data. Each run sets the game time, then handles the
 * lion as a bystander and the lama as the current animal, which shows what belongs to the current
 * one alone. Records carry over from run to run within a test, so the order of the hours matters:
 * a meal left due at 10 is still due at 16.
 */
#include <gtest/gtest.h>

#include "game/GameTimerStateForEachAnimal.h"
#include "model_test_support.h"

using game::AloneAnimalPoses;
using game::GameTimerStateForEachAnimal;
using test::SensorChange;

namespace {

// The lama is current in its care scene; the lion was chosen before it.
class ScheduleTest : public test::ModelTest {
 protected:
  // The lama is made current before the scene opens, so scene and gauges belong to it.
  ScheduleTest() {
    start();
    choose(5);
    choose(1);
    model().curentAnimalNow = 1;
    openCareScene();
  }

  // The schedule as a redraw runs it when `hour` is reached.
  void runHour(std::uint32_t hour, std::uint32_t minutes = 0) {
    model().gameTime.setTime(2, hour, minutes, 0);
    model().oldHour = static_cast<std::int32_t>(hour);
    // The flag tells whether the record is the current animal's. With false, wakefulness and
    // cleanliness still change, but meals, coins and the new day's reset do not.
    GameTimerStateForEachAnimal::setState(model(), false, lion());
    GameTimerStateForEachAnimal::setState(model(), true, lama());
  }

  game::AnimalStateObject& lama() { return rec(1); }
  game::AnimalStateObject& lion() { return rec(5); }
};

TEST_F(ScheduleTest, WakefulnessFollowsTheTimeOfDay) {
  // Full until 06:00, then falling evenly to 0 at 18:00, rounded: 100 * (18 - hour) / 12 gives
  // 91.67, so 92, at 7 and 8.33, so 8, at 17.
  const int expected[24] = {100, 100, 100, 100, 100, 100, 100, 92, 83, 75, 67, 58,
                            50,  42,  33,  25,  17,  8,   0,   0,  0,  0,  0,  0};
  for (std::uint32_t hour = 0; hour < 24; ++hour) {
    SCOPED_TRACE(hour);
    // Set anew in each round, because the run for 06:00 wakes the animal and would leave it in the
    // usual pose for the hours after.
    model().AMINAL_CURRENT_POZE = AloneAnimalPoses::ANIMAL_POSE_SLEEP;  // keeps 06:00 quiet
    sensors->at(5).changes.clear();
    runHour(hour);
    EXPECT_EQ(lama().SLEEP_IN_PERCENT(), static_cast<std::uint32_t>(expected[hour]));
    EXPECT_EQ(lion().SLEEP_IN_PERCENT(), static_cast<std::uint32_t>(expected[hour]));
    // One change although two records were run: the gauge follows the current animal alone.
    EXPECT_EQ(sensors->at(5).changes,
              (std::vector<SensorChange>{{false, static_cast<double>(expected[hour]), true}}));
  }
}

TEST_F(ScheduleTest, MealsFallDueAtTenAndSixteenForTheCurrentAnimal) {
  runHour(10);
  // In arEat, -1 is a meal not yet due, 0 one that is due and 1 one eaten; index 0 belongs to
  // 10:00 and index 1 to 16:00.
  EXPECT_EQ(lama().arEat, (std::array<std::int32_t, 2>{0, -1}));
  // A meal falling due takes 50 from satiety: 100 to 50 here, and 50 to 0 at 16:00.
  EXPECT_EQ(lama().ENERGY_BAR_VOLUME(), 50u);
  EXPECT_EQ(onDisk("ArObjStates")[1]["arEat"], engine::Value({0, -1}));
  EXPECT_EQ(scene->reasons, std::vector<std::string>{"time_for_eat"});
  EXPECT_EQ(lion().arEat, (std::array<std::int32_t, 2>{-1, -1}));
  EXPECT_EQ(lion().ENERGY_BAR_VOLUME(), 100u);

  // A meal already due does not fall due again at the next opening.
  runHour(10, 30);
  EXPECT_EQ(lama().ENERGY_BAR_VOLUME(), 50u);

  // Never fed: the second meal falls due too, and satiety drops to 0.
  runHour(16);
  EXPECT_EQ(lama().arEat, (std::array<std::int32_t, 2>{0, 0}));
  EXPECT_EQ(lama().ENERGY_BAR_VOLUME(), 0u);
  EXPECT_EQ(scene->reasons.size(), 2u);
}

TEST_F(ScheduleTest, HungerNoticeOnlyAnHourAfterAMealFellDue) {
  struct Case {
    std::uint32_t hour;
    std::array<std::int32_t, 2> meals;
    int notices;
  };
  // 11:00 looks at the first meal and 17:00 at the second: {1, 0} at 17 gives a notice, while {0,
  // -1} at 17 gives none although the first was missed.
  const std::vector<Case> cases = {
      {11, {0, -1}, 1}, {11, {1, -1}, 0}, {12, {0, -1}, 0}, {10, {0, -1}, 0},
      {17, {1, 0}, 1},  {17, {1, 1}, 0},  {17, {0, -1}, 0}, {18, {1, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << " " << c.meals[0] << "," << c.meals[1]);
    entry.hungry = 0;
    lama().arEat = c.meals;
    // Both of the lion's meals are due, so a notice given for an animal that is not current would
    // spoil the rows expecting 0.
    lion().arEat = {0, 0};
    runHour(c.hour);
    EXPECT_EQ(entry.hungry, c.notices);
  }
}

TEST_F(ScheduleTest, AFirstFeedingAtSixteenLeavesTheSecondMealDue) {
  runHour(10);
  runHour(16);
  model().AMINAL_CURRENT_POZE = AloneAnimalPoses::ANIMAL_POSE_EAT;
  model().userWasSomeAction();
  // One feeding settles one meal, the earlier of the two due, so the second still brings the
  // notice at 17:00.
  EXPECT_EQ(lama().arEat, (std::array<std::int32_t, 2>{1, 0}));
  entry.hungry = 0;
  runHour(17);
  EXPECT_EQ(entry.hungry, 1);
}

TEST_F(ScheduleTest, SixOClockStartsTheCurrentAnimalsDay) {
  lama().COIN_BAR_VOLUME(900);
  // The gauge keeps a value of its own, so it is set to match the record.
  sensors->at(0).value = 900;
  lama().arEat = {1, 1};
  lama().WAS_PLAY_IN_THIS_DAY(true);
  lion().arEat = {1, 0};
  runHour(6, 40);
  // 900 + 200 would be 1100; the total stops at 1000, though the gauge is still asked for the full
  // 200.
  EXPECT_EQ(lama().COIN_BAR_VOLUME(), 1000u);
  EXPECT_EQ(sensors->at(0).changes.back(), (SensorChange{true, 200, false}));
  // The new day begins at 06:00 sharp: the 40 minutes are taken off the clock.
  EXPECT_EQ(model().gameTime.getTimeInSeconds(), 2u * 86400 + 6 * 3600);
  EXPECT_EQ(lama().arEat, (std::array<std::int32_t, 2>{-1, -1}));
  EXPECT_FALSE(lama().WAS_PLAY_IN_THIS_DAY());
  EXPECT_EQ(entry.greetings, 1);
  EXPECT_EQ(lion().arEat, (std::array<std::int32_t, 2>{1, 0}));
  EXPECT_EQ(lion().COIN_BAR_VOLUME(), 200u);
}

TEST_F(ScheduleTest, CleanlinessDropsEveryHourButNeverBelowZero) {
  lama().CLEAN_BAR_VOLUME(3);
  sensors->at(3).value = 3;
  lion().CLEAN_BAR_VOLUME(50);
  runHour(13);
  // The hourly drop is 4, more than the 3 left. The value is unsigned, so without a stop at 0 it
  // would wrap to a huge number.
  EXPECT_EQ(lama().CLEAN_BAR_VOLUME(), 0u);
  EXPECT_EQ(lion().CLEAN_BAR_VOLUME(), 46u);
  EXPECT_EQ(onDisk("ArObjStates")[5]["CLEAN_BAR_VOLUME"], 46);
  EXPECT_EQ(sensors->at(3).changes, (std::vector<SensorChange>{{false, 0, true}}));
  EXPECT_EQ(roster->cleans, std::vector<std::uint32_t>{0});
  runHour(14);
  EXPECT_EQ(lama().CLEAN_BAR_VOLUME(), 0u);
}

TEST_F(ScheduleTest, TheAnimalIsPutToSleepAtNightUnlessAsleep) {
  struct Case {
    std::uint32_t hour;
    bool putToSleep;
  };
  const std::vector<Case> cases = {{17, false}, {18, true}, {23, true}, {0, true},
                                   {5, true},   {6, false}, {12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hour);
    menu->clicks.clear();
    // Being put to sleep changes the pose, so without this a later night hour would find the
    // animal asleep and press nothing.
    model().AMINAL_CURRENT_POZE = AloneAnimalPoses::ANIMAL_POSE_USIAL;
    runHour(c.hour);
    EXPECT_EQ(menu->clicks, c.putToSleep ? std::vector<int>{3} : std::vector<int>{});
  }
  runHour(18);
  menu->clicks.clear();
  runHour(19);  // asleep since 18:00
  runHour(20);
  EXPECT_TRUE(menu->clicks.empty());
}

TEST_F(ScheduleTest, SixOClockWakesTheSleepingAnimal) {
  model().AMINAL_CURRENT_POZE = AloneAnimalPoses::ANIMAL_POSE_SLEEP;
  const int analysesBefore = menu->lockAnalyses;
  runHour(6);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimalPoses::ANIMAL_POSE_USIAL);
  EXPECT_EQ(scene->poseRequests, 1);
  EXPECT_EQ(menu->resets, 1);
  // The wake-up's analysis and the schedule's own.
  EXPECT_EQ(menu->lockAnalyses - analysesBefore, 2);
  // Waking goes through the pose, not through a press of the menu's sleep button.
  EXPECT_TRUE(menu->clicks.empty());
}

TEST_F(ScheduleTest, OverTheMapTheGaugesAndMenuGoOnWithoutAScene) {
  model().gameBody = nullptr;
  runHour(10);
  EXPECT_EQ(lama().arEat[0], 0);
  EXPECT_EQ(sensors->at(4).value, 50);
  EXPECT_TRUE(scene->reasons.empty());
  runHour(11);
  EXPECT_EQ(entry.hungry, 1);
  // One analysis for each of the two runs, with or without a scene.
  EXPECT_EQ(menu->lockAnalyses, 2);
}

TEST_F(ScheduleTest, WithoutGaugesTheRecordsKeepTheirOwnLimits) {
  model().sensors = nullptr;
  lama().COIN_BAR_VOLUME(950);
  runHour(6);
  // 950 + 200 is held at 1000 by the record itself, with no gauge to limit it.
  EXPECT_EQ(lama().COIN_BAR_VOLUME(), 1000u);
  runHour(10);
  runHour(16);
  // A second run within the same hour finds both meals due already and takes nothing more.
  runHour(16, 30);
  EXPECT_EQ(lama().ENERGY_BAR_VOLUME(), 0u);
  EXPECT_EQ(lama().arEat, (std::array<std::int32_t, 2>{0, 0}));
}

}  // namespace
