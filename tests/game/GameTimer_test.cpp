/*
 * Drives the game clock with simulated real time and checks the digits, the saved time, the gauges
 * and the hourly schedule. A tick adds one game minute, redraws and saves; the redraw compares the
 * hour with model().oldHour and runs the schedule when they differ. That redraw also happens while
 * the clock is being built, so a test sets the time and oldHour before createClock. Time changed
 * directly in model().gameTime is noticed at the next redraw.
 */
#include <gtest/gtest.h>

#include "engine/events/event.h"
#include "game/GameTimer.h"
#include "game/ResetAskPanel.h"
#include "model_test_support.h"

using game::AloneAnimalPoses;
using game::GameTimer;
using game::PomvaleModel;
using test::SensorChange;

namespace {

// A game under way: the hippo chosen and its care scene open, and the clock
// the entry object creates on the first care scene.
class GameTimerTest : public test::ModelTest {
 protected:
  // Leaves the clock uncreated, so that a test can choose the starting time first.
  GameTimerTest() {
    start();
    choose(0);
    openCareScene();
  }

  // Sets the clock as another part of the game would, with the schedule last
  // run for that hour.
  void setClock(std::uint32_t days, std::uint32_t hours, std::uint32_t minutes) {
    model().gameTime.setTime(days, hours, minutes, 0);
    // With oldHour equal to the new hour the first redraw sees no change. Otherwise creating the
    // clock would run the schedule at once and alter the records.
    model().oldHour = static_cast<std::int32_t>(hours);
  }

  GameTimer& createClock() {
    // The clock asks this function for its clips by symbol, first its own and later the reset
    // question's. The model gets the pointer after the constructor has returned, so anything the
    // constructor sets off does not find the new clock there.
    model().gameTimer = std::make_shared<GameTimer>([](const std::string& symbol) {
      if (symbol == game::ResetAskPanel::SYMBOL) return test::makeResetAskClip();
      EXPECT_EQ(symbol, "gameTimerMc");
      return test::makeGameTimerClip();
    });
    return *model().gameTimer;
  }
  GameTimer& clock() { return *model().gameTimer; }

  std::string text(const char* name) {
    return clock().gameTimerMc()->findAs<engine::TextField>(name)->text();
  }
  std::vector<std::string> shown() { return {text("txt1"), text("txt2"), text("txt3")}; }
  void click(const char* button) { press(clock().gameTimerMc()->find(button)); }
  void answerReset(const char* button) {
    // A fatal assertion leaves just this helper, not the test, but it keeps the missing panel from
    // being used below.
    ASSERT_TRUE(clock().resetAsk());
    press(clock().resetAsk()->find(std::string(game::ResetAskPanel::SYMBOL) + "." + button));
  }
  void press(const std::shared_ptr<engine::Node>& button) {
    ASSERT_TRUE(button);
    // The click goes straight to the button without passing through the stage, so position and
    // size play no part.
    button->dispatch(engine::PointerEvent(engine::events::kClick, {0, 0}, false));
  }
  void tick() { ctx.clock().advance(GameTimer::TICK_MS); }
  std::uint32_t seconds() { return model().gameTime.getTimeInSeconds(); }
};

using Shown = std::vector<std::string>;

TEST_F(GameTimerTest, OneRealSecondIsOneGameMinuteSavedAtOnce) {
  setClock(2, 8, 59);
  createClock();
  EXPECT_EQ(clock().x, 800);
  EXPECT_EQ(clock().y, 50);
  // Hours and minutes are padded to two digits, the day is not.
  EXPECT_EQ(shown(), (Shown{"08", "59", "2"}));

  // One millisecond short of a tick: nothing may have moved yet.
  ctx.clock().advance(999);
  EXPECT_EQ(model().gameTime.minutes, 59u);
  ctx.clock().advance(1);
  EXPECT_EQ(shown(), (Shown{"09", "00", "2"}));
  EXPECT_EQ(onDisk("gameTimeInSeconds"), 2 * 86400 + 9 * 3600);
  EXPECT_FALSE(model().so->hasUnflushedChanges());
  // A new hour ran the schedule once: cleanliness -4 for the hour.
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 96u);
  EXPECT_EQ(model().oldHour, 9);

  ctx.clock().advance(5 * GameTimer::TICK_MS);
  // Five more ticks within the same hour do not run the schedule again, so cleanliness stays at
  // 96.
  EXPECT_EQ(shown(), (Shown{"09", "05", "2"}));
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 96u);
}

TEST_F(GameTimerTest, TheSeparatorBlinksWithEveryRedraw) {
  createClock();
  auto points = clock().gameTimerMc()->find("points");
  // Read rather than assumed, as the redraw during creation has already switched it.
  const bool first = points->visible;
  tick();
  EXPECT_EQ(points->visible, !first);
  tick();
  EXPECT_EQ(points->visible, first);
}

TEST_F(GameTimerTest, MidnightRollsOverToTheNextDayAndPutsTheAnimalToSleep) {
  setClock(3, 23, 59);
  createClock();
  tick();
  EXPECT_EQ(shown(), (Shown{"00", "00", "4"}));
  EXPECT_EQ(seconds(), 4u * 86400);
  // Going from 23 to 0 counts as a new hour although the number gets smaller: the hours are
  // compared for being different.
  EXPECT_EQ(model().oldHour, 0);
  EXPECT_EQ(current().SLEEP_IN_PERCENT(), 100u);
  EXPECT_EQ(menu->clicks, std::vector<int>{3});
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimalPoses::ANIMAL_POSE_SLEEP);
}

TEST_F(GameTimerTest, MoodFollowsCleanlinessSatietyWakefulnessAndPlay) {
  struct Case {
    std::uint32_t clean, energy, sleep;
    bool played;
    double mood;
  };
  // The values fit the mean of the four, with play as 0 or 100, rounded: (98 + 100 + 92 + 0) / 4 =
  // 72.5 gives 73, and 50 / 4 = 12.5 gives 13. Cleanliness 0 is the exception and makes the mood 0
  // whatever the rest.
  const std::vector<Case> cases = {
      {100, 100, 100, false, 75}, {100, 100, 100, true, 100}, {98, 100, 92, false, 73},
      {0, 100, 100, true, 0},     {50, 0, 0, false, 13},
  };
  // The ticks below stay within the hour from 7 to 8, so the schedule does not overwrite the
  // values set for a case.
  setClock(1, 7, 10);
  createClock();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mood);
    current().CLEAN_BAR_VOLUME(c.clean);
    current().ENERGY_BAR_VOLUME(c.energy);
    current().SLEEP_IN_PERCENT(c.sleep);
    current().WAS_PLAY_IN_THIS_DAY(c.played);
    // 50 differs from all the expected moods, so each case has to produce a change.
    sensors->at(2).value = 50;
    sensors->at(2).changes.clear();
    tick();
    EXPECT_EQ(sensors->at(2).changes, (std::vector<SensorChange>{{false, c.mood, !(c.mood > 50)}}));
    EXPECT_EQ(current().MOOD_BAR_VOLUME(), 100u);  // the gauge only
  }
  // An unchanged mood leaves the gauge alone.
  sensors->at(2).changes.clear();
  tick();
  EXPECT_TRUE(sensors->at(2).changes.empty());
}

TEST_F(GameTimerTest, APausedClockStandsStillUntilOneResume) {
  setClock(1, 9, 59);
  createClock();
  clock().toPause(true);
  // Pausing twice and resuming once shows that pauses are not counted.
  clock().toPause(true);
  // Far from the mood the records give, so even one redraw during the pause would change the
  // gauge.
  sensors->at(2).value = 10;
  // Ten ticks would carry 09:59 past 10:00 and make a meal due, if the clock were running.
  ctx.clock().advance(10 * GameTimer::TICK_MS);
  EXPECT_EQ(seconds(), 86400u + 9 * 3600 + 59 * 60);
  EXPECT_TRUE(sensors->at(2).changes.empty());
  EXPECT_EQ(current().arEat[0], -1);
  EXPECT_FALSE(clock().ticking());

  // Resumes 300 ms off the old beat. A whole second has to pass afterwards, which shows that the
  // tick starts afresh; on the old beat the minute would come after 700 ms.
  ctx.clock().advance(300);
  clock().toPause(false);
  EXPECT_TRUE(clock().ticking());
  ctx.clock().advance(999);
  EXPECT_EQ(model().gameTime.hours, 9u);
  ctx.clock().advance(1);
  EXPECT_EQ(shown(), (Shown{"10", "00", "1"}));
  EXPECT_EQ(current().arEat[0], 0);
}

TEST_F(GameTimerTest, TwentyMinutesOnAcrossTenRunsTheMealAtOnce) {
  // Twenty minutes from 09:50 lead to 10:10, so 10:00 is crossed without ever being shown.
  setClock(1, 9, 50);
  createClock();
  click("upBott");
  EXPECT_EQ(shown(), (Shown{"10", "10", "1"}));
  EXPECT_EQ(onDisk("gameTimeInSeconds"), 86400 + 10 * 3600 + 10 * 60);
  EXPECT_EQ(current().arEat[0], 0);
  EXPECT_EQ(current().ENERGY_BAR_VOLUME(), 50u);
  EXPECT_EQ(scene->reasons, std::vector<std::string>{"time_for_eat"});
  EXPECT_EQ(sensors->at(4).changes, (std::vector<SensorChange>{{true, -50, true}}));
}

TEST_F(GameTimerTest, HubHourWhilePausedRunsOnlyTheHourReached) {
  setClock(1, 15, 30);
  createClock();
  // The hub opens: one game hour on, clock paused; it closes later.
  clock().toPause(true);
  // Changes the time behind the clock's back: oldHour stays 15 until the tick after the resume
  // finds hour 16.
  model().gameTime.addSeconds(3600);
  ctx.clock().advance(20 * GameTimer::TICK_MS);
  EXPECT_EQ(current().arEat[1], -1);
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 100u);
  clock().toPause(false);
  tick();
  EXPECT_EQ(shown(), (Shown{"16", "31", "1"}));
  EXPECT_EQ(current().arEat[1], 0);
  // Hours jumped over are not run: one drop of cleanliness.
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 96u);
}

TEST_F(GameTimerTest, AddedTimeWaitsForTheNextTickToBeSavedAndShown) {
  setClock(1, 12, 0);
  createClock();
  tick();
  clock().toAddTime(60);
  // One minute from the tick and one added by hand; the display and the saved time still hold the
  // first one alone.
  EXPECT_EQ(seconds(), 86400u + 12 * 3600 + 120);
  EXPECT_EQ(shown(), (Shown{"12", "01", "1"}));
  EXPECT_EQ(onDisk("gameTimeInSeconds"), 86400 + 12 * 3600 + 60);
  tick();
  EXPECT_EQ(shown(), (Shown{"12", "03", "1"}));
  EXPECT_EQ(onDisk("gameTimeInSeconds"), 86400 + 12 * 3600 + 180);
}

TEST_F(GameTimerTest, TheResetButtonAsksFirstAndTheCrossKeepsEverything) {
  setClock(2, 13, 20);
  createClock();
  EXPECT_EQ(clock().name, "gameTimer");
  click("resetBott");
  ASSERT_TRUE(clock().resetAsk());
  EXPECT_EQ(clock().resetAsk()->parent(), &clock());
  EXPECT_EQ(clock().resetAsk()->name, "resetAsk");
  EXPECT_GT(clock().resetAsk()->y, 0);  // below the clock, away from its buttons
  click("resetBott");                   // more taps change nothing
  click("resetBott");
  // The clock's clip and a single panel: further taps do not stack up more questions.
  EXPECT_EQ(clock().numChildren(), 2u);
  EXPECT_NE(model().currentRecord(), nullptr);
  EXPECT_EQ(shown(), (Shown{"13", "20", "2"}));

  // Kept here because the clock lets go of the panel once it is answered, and its parent is
  // checked afterwards.
  auto panel = clock().resetAsk();
  answerReset("noBott");
  EXPECT_FALSE(clock().resetAsk());
  EXPECT_EQ(panel->parent(), nullptr);
  EXPECT_NE(model().currentRecord(), nullptr);
  EXPECT_TRUE(onDisk("ArObjStates").is_array());
  tick();
  EXPECT_EQ(shown(), (Shown{"13", "21", "2"}));
  EXPECT_TRUE(onDisk("ArObjStates").is_array());
}

TEST_F(GameTimerTest, TheTickOfTheResetQuestionStartsOverAndTheClockGoesOn) {
  setClock(2, 13, 20);
  createClock();
  click("resetBott");
  answerReset("yesBott");
  EXPECT_FALSE(clock().resetAsk());
  // A new game starts on day 1 at 06:00, which is 86400 + 6 * 3600 = 108000 seconds.
  EXPECT_EQ(shown(), (Shown{"06", "00", "1"}));
  EXPECT_EQ(model().currentRecord(), nullptr);
  EXPECT_TRUE(onDisk("ArObjStates").is_array());  // not flushed yet

  ctx.clock().advance(3 * GameTimer::TICK_MS);
  EXPECT_EQ(shown(), (Shown{"06", "03", "1"}));
  // With no current record there is nothing to work out a mood from, so the ticks leave the gauge
  // alone.
  EXPECT_TRUE(sensors->at(2).changes.empty());
  // The ticks' saving has also carried the removal of the records to disk.
  EXPECT_TRUE(onDisk("ArObjStates").is_null());
  EXPECT_EQ(onDisk("gameTimeInSeconds"), 108000 + 180);
}

TEST_F(GameTimerTest, DeletedClockStopsAndDropsItsClip) {
  createClock();
  auto clip = clock().gameTimerMc();
  click("resetBott");
  // Clip and panel are held from outside, so their state can be checked after the clock has
  // dropped them.
  auto panel = clock().resetAsk();
  clock().toDelete();
  EXPECT_EQ(panel->parent(), nullptr);
  EXPECT_EQ(panel->numChildren(), 0u);  // its buttons are gone with it
  EXPECT_FALSE(clock().ticking());
  EXPECT_EQ(clip->parent(), nullptr);
  EXPECT_EQ(clock().numChildren(), 0u);
  const std::uint32_t before = seconds();
  ctx.clock().advance(5 * GameTimer::TICK_MS);
  EXPECT_EQ(seconds(), before);
  // Resuming a deleted clock must not bring its ticking back.
  clock().toPause(false);
  EXPECT_FALSE(clock().ticking());
}

TEST_F(GameTimerTest, WithoutArtTheClockStillKeepsTime) {
  // With no function to supply clips there is nothing to draw, yet the minute is still counted.
  model().gameTimer = std::make_shared<GameTimer>(nullptr);
  tick();
  EXPECT_EQ(seconds(), 108000u + 60);
}

// --- openings of the care scene ---

TEST_F(GameTimerTest, FirstOpeningOfANewGameGivesTheFirstDay) {
  createClock();  // day 1, 06:00 from the first start: no change of hour
  EXPECT_EQ(entry.greetings, 0);
  EXPECT_EQ(current().COIN_BAR_VOLUME(), 200u);
  // Gives the morning that creation did not, as the hour had not changed: 200 + 200 = 400 coins
  // and one drop of cleanliness to 96.
  clock().toCheckForFirstViz();
  EXPECT_EQ(current().COIN_BAR_VOLUME(), 400u);
  EXPECT_EQ(entry.greetings, 1);
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 96u);
}

TEST_F(GameTimerTest, AfterAPassedQuizTheMorningRunsTwice) {
  choose(3);
  setClock(2, 14, 20);
  createClock();
  // The quiz is passed: the entry object drops the clock; the child then takes
  // the giraffe into care.
  clock().toPause(true);
  model().gameTimer = nullptr;
  // Moves the time to day 3 at 06:00 while oldHour is still 14, so building the next clock runs
  // the schedule for 06:00.
  model().gameTime.setTimeAfterQuizzSuccess();
  model().curentAnimalNow = 3;
  openCareScene();
  // Starts as true, so the check below also fails if no greeting comes at all.
  bool clockHeldAtFirstRun = true;
  struct Probe : test::FakeEntry {
    bool* held;
    void toCreateInfoPanDay() override {
      // Notes, at the first greeting alone, whether the model already holds a clock.
      if (greetings++ == 0) *held = PomvaleModel::getInstance().gameTimer != nullptr;
    }
  } probe;
  probe.held = &clockHeldAtFirstRun;
  model().main = &probe;

  createClock();
  EXPECT_FALSE(clockHeldAtFirstRun);
  EXPECT_EQ(probe.greetings, 1);
  clock().toCheckForFirstViz();
  EXPECT_EQ(probe.greetings, 2);
  // Two mornings at 200 each on top of the first 200. Cleanliness drops twice for both animals,
  // 100 - 4 - 4 = 92, while the hippo, not being current, gets no coins.
  EXPECT_EQ(current().COIN_BAR_VOLUME(), 600u);
  EXPECT_EQ(model().record(3)->CLEAN_BAR_VOLUME(), 92u);
  EXPECT_EQ(model().record(0)->CLEAN_BAR_VOLUME(), 92u);
  EXPECT_EQ(model().record(0)->COIN_BAR_VOLUME(), 200u);
  EXPECT_EQ(seconds(), 3u * 86400 + 6 * 3600);
  // The probe is a local of this test, so the model must let go of it before it is destroyed.
  model().main = nullptr;
}

}  // namespace
