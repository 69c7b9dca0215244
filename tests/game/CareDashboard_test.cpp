/*
 * Checks the controls around the animal in the care scene: which buttons are locked, what a press
 * pays, how the corner fan opens and how the gauges move. Lock tests set the stored state or the
 * hour, have the menu analyse it, then read the locks and the notices counted by a fake entry
 * object. Gauge and fan tests step ticks or milliseconds and compare positions on the way and at
 * rest. The state has to be set before the analysis that judges it, since locks are not expected
 * to follow on their own.
 */
#include <cmath>

#include "care_scene_test_support.h"
#include "game/veiw/ActionMenu/ActionBottAlone.h"
#include "game/veiw/AnimalHead.h"
#include "game/veiw/Screens/FirstScreenMain.h"
#include "game/veiw/crush/StarCrushes.h"
#include "game/veiw/icons/FanIcon.h"
#include "game/veiw/icons/Icons.h"

namespace {

using game::ActionMenu;
using game::AloneAnimal;
using S = game::SensorsContract;

// The care scene with its notices going to a fake entry object.
class DashboardTest : public test::CareSceneTest {
 protected:
  test::FakeEntry& notices() { return ModelTest::entry; }
  // The fake entry is put in place before the scene is built, so notices sent during opening are
  // counted too. Tests that need stored values in place before the scene exists call startWith and
  // openScene themselves.
  void open(std::uint32_t animal = 0) {
    startWith(animal);
    model().main = &notices();
    scene = openScene();
  }
  bool locked(int button) { return menu()->arBotts[button]->nowLock; }
  // Holds the scene for the length of the test, even when a test resets the model's own pointer to
  // it.
  std::shared_ptr<game::GameBody> scene;
};

// --- locks ---

TEST_F(DashboardTest, FirstAnalysisOfACleanAwakeAnimalOpensOnlyPlayWithItsNotice) {
  open();
  menu()->analizAboutLock();
  EXPECT_FALSE(locked(ActionMenu::PLAY));
  for (int b : {ActionMenu::FEED, ActionMenu::HEAL, ActionMenu::SLEEP, ActionMenu::SHOWER})
    EXPECT_TRUE(locked(b)) << b;
  EXPECT_EQ(notices().play, 1);
  // The notice belongs to the change from locked to open: analysing again with the button already
  // open sends nothing more.
  menu()->analizAboutLock();
  EXPECT_EQ(notices().play, 1);
}

TEST_F(DashboardTest, ShowerOpensBelowEightyWithOneWashNotice) {
  open();
  menu()->analizAboutLock();
  EXPECT_TRUE(locked(ActionMenu::SHOWER));
  // The limit itself still counts as clean: 80 keeps the shower locked and 79 opens it.
  current().CLEAN_BAR_VOLUME(80);
  menu()->analizAboutLock();
  EXPECT_TRUE(locked(ActionMenu::SHOWER));
  current().CLEAN_BAR_VOLUME(79);
  menu()->analizAboutLock();
  EXPECT_FALSE(locked(ActionMenu::SHOWER));
  EXPECT_EQ(notices().wash, 1);
  menu()->analizAboutLock();
  EXPECT_FALSE(locked(ActionMenu::SHOWER));
  EXPECT_EQ(notices().wash, 1);
}

TEST_F(DashboardTest, FilthyAnimalOpensHealAndClosesShowerAndPlay) {
  open();
  current().CLEAN_BAR_VOLUME(50);
  menu()->analizAboutLock();
  EXPECT_FALSE(locked(ActionMenu::SHOWER));
  // At zero healing takes over: the shower that was open at 50 closes again, and play closes with
  // it.
  current().CLEAN_BAR_VOLUME(0);
  menu()->analizAboutLock();
  EXPECT_FALSE(locked(ActionMenu::HEAL));
  EXPECT_TRUE(locked(ActionMenu::SHOWER));
  EXPECT_TRUE(locked(ActionMenu::PLAY));
  EXPECT_EQ(notices().sick, 1);
}

TEST_F(DashboardTest, SleepOpensInTheEveningAndEverythingLocksWhileAsleep) {
  open();
  // The switch lies somewhere between 17 and 8; these two values show both sides without fixing
  // the exact limit.
  current().SLEEP_IN_PERCENT(17);
  menu()->analizAboutLock();
  EXPECT_TRUE(locked(ActionMenu::SLEEP));
  current().SLEEP_IN_PERCENT(8);
  menu()->analizAboutLock();
  EXPECT_FALSE(locked(ActionMenu::SLEEP));
  EXPECT_EQ(notices().sleep, 1);
  menu()->bottWasClick(ActionMenu::SLEEP);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_SLEEP);
  menu()->analizAboutLock();
  // Sleep is locked as well, although its own press brought the pose about.
  for (int b = 0; b < ActionMenu::BUTTONS; ++b) EXPECT_TRUE(locked(b)) << b;
}

// The two meal fields fill arEat. The rows show that a 0 opens feeding only in its own slot's
// hour, 10 for the first meal and 16 for the second.
struct MealHour {
  int hour;
  int firstMeal, secondMeal;
  bool feedOpen;
};

class FeedTest : public DashboardTest, public ::testing::WithParamInterface<MealHour> {};

TEST_P(FeedTest, FeedOpensOnlyInTheHourItsMealFellDue) {
  const MealHour& m = GetParam();
  open();
  model().oldHour = m.hour;
  current().arEat = {m.firstMeal, m.secondMeal};
  menu()->analizAboutLock();
  // In the row for hour 16 with values 0 and -1, the first meal's 0 belongs to an hour already
  // gone, so feeding stays locked.
  EXPECT_EQ(!locked(ActionMenu::FEED), m.feedOpen);
}

INSTANTIATE_TEST_SUITE_P(Hours, FeedTest,
                         ::testing::Values(MealHour{10, 0, -1, true}, MealHour{11, 0, -1, false},
                                           MealHour{10, 1, -1, false}, MealHour{16, 1, 0, true},
                                           MealHour{16, 0, -1, false}, MealHour{17, 1, 0, false}));

// --- presses ---

TEST_F(DashboardTest, PlayPaysCoinsAndAnHourEachTimeButStarsOncePerDay) {
  open();
  untilStanding();
  const std::uint32_t start = model().gameTime.getTimeInSeconds();
  menu()->bottWasClick(ActionMenu::PLAY);
  // Each press adds 25 coins, so the next one brings the total to 250. The 10 stars come with the
  // first press only.
  EXPECT_EQ(current().COIN_BAR_VOLUME(), 225u);
  EXPECT_EQ(current().EXPERIENCE_BAR_VOLUME(), 10u);
  EXPECT_TRUE(current().WAS_PLAY_IN_THIS_DAY());
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_PLAY);
  // Puts the pose back by hand, so the second press starts from the usual pose as the first did.
  model().AMINAL_CURRENT_POZE = AloneAnimal::ANIMAL_POSE_USIAL;
  menu()->bottWasClick(ActionMenu::PLAY);
  EXPECT_EQ(current().COIN_BAR_VOLUME(), 250u);
  EXPECT_EQ(current().EXPERIENCE_BAR_VOLUME(), 10u);
  EXPECT_EQ(gauge(S::SENSOR_COINS).volume, 250);
  // No clock display here, so only the hour jump of each press moves the time.
  EXPECT_EQ(model().gameTime.getTimeInSeconds(), start + 2 * 3600);
}

TEST_F(DashboardTest, FirstShowerOfTheDayPaysStars) {
  open();
  menu()->bottWasClick(ActionMenu::SHOWER);
  EXPECT_EQ(current().EXPERIENCE_BAR_VOLUME(), 7u);
  menu()->bottWasClick(ActionMenu::SHOWER);
  EXPECT_EQ(current().EXPERIENCE_BAR_VOLUME(), 7u);
}

TEST_F(DashboardTest, PressWithoutASceneChangesThePoseAndTheMenuOnly) {
  open();
  untilStanding();
  auto standing = figure();
  model().gameBody.reset();  // over the map
  menu()->bottWasClick(ActionMenu::SLEEP);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_SLEEP);
  EXPECT_EQ(menu()->currentBottNum, ActionMenu::SLEEP);
  // A press disables all the buttons, the chosen one included, even with no scene to show the
  // action.
  for (const auto& b : menu()->arBotts) EXPECT_FALSE(b->enabled());
  ticks(3);
  // The roster keeps the same figure after three ticks: without a scene the new pose does not
  // reach it.
  EXPECT_EQ(figure(), standing);
}

TEST_F(DashboardTest, ResetSelectsNothingAndAnalysesAgain) {
  open();
  untilStanding();
  menu()->bottWasClick(ActionMenu::PLAY);
  menu()->toReset();
  // -1 means no button is selected. The analysis that goes with the reset enables play again but
  // leaves feeding locked.
  EXPECT_EQ(menu()->currentBottNum, -1);
  EXPECT_TRUE(menu()->arBotts[ActionMenu::PLAY]->enabled());
  EXPECT_FALSE(menu()->arBotts[ActionMenu::FEED]->enabled());  // still locked
}

TEST_F(DashboardTest, MenuArrivesAlongTheBottomOnlyAfterTheBackground) {
  open();
  EXPECT_EQ(menu()->parent(), nullptr);
  untilStanding();
  EXPECT_EQ(menu()->parent(), scene.get());
  EXPECT_EQ(menu()->y, 901);
  // Steps of 203 around the middle button at x 800.
  const double xs[] = {394, 597, 800, 1003, 1206};
  for (int i = 0; i < ActionMenu::BUTTONS; ++i) {
    EXPECT_EQ(menu()->arBotts[i]->x, xs[i]);
    EXPECT_EQ(menu()->arBotts[i]->scaleX, 1.5);
  }
}

// --- the fan ---

TEST(FanTest, PointerAngleChoosesTheIconWithBoundariesGoingToTheLaterOne) {
  using game::Icons;
  // Each icon owns 30 degrees: the shop from 180 down to just above 150, the wheel down to just
  // above 120, the map down to 90. Angles outside 90 to 180 give -1.
  EXPECT_EQ(Icons::iconAtAngle(180), Icons::SHOP);
  EXPECT_EQ(Icons::iconAtAngle(150), Icons::WHEEL);
  EXPECT_EQ(Icons::iconAtAngle(135), Icons::WHEEL);
  EXPECT_EQ(Icons::iconAtAngle(120), Icons::MAP);
  EXPECT_EQ(Icons::iconAtAngle(90), Icons::MAP);
  EXPECT_EQ(Icons::iconAtAngle(89), -1);
  EXPECT_EQ(Icons::iconAtAngle(181), -1);
  // The point is taken relative to the fan's corner with y pointing down, so straight left is 180
  // and straight down is 90.
  EXPECT_NEAR(Icons::pointerAngle({-100, 0}), 180, 1e-9);
  EXPECT_NEAR(Icons::pointerAngle({0, 100}), 90, 1e-9);
  EXPECT_NEAR(Icons::pointerAngle({-100, 100}), 135, 1e-9);
  // The sizes fit radius * tan(15 degrees), half of an icon's 30-degree share, rounded: 200 *
  // 0.268 = 53.6 gives 54.
  EXPECT_EQ(Icons::halfSize(200), 54);
  EXPECT_EQ(Icons::halfSize(300), 80);
  EXPECT_EQ(Icons::halfSize(400), 107);
}

TEST_F(DashboardTest, FanOpensUnderThePressAndLeadsToTheMap) {
  open();
  auto& fan = static_cast<game::Icons&>(*scene->icons);
  // Time for the fan to reach its resting radius of 200, where it can be pressed.
  waitMs(2100);
  ASSERT_TRUE(fan.pressable());
  EXPECT_NEAR(fan.arIcons[game::Icons::SHOP]->rad, 200, 1e-9);
  // 105 degrees: down and a little left of the corner.
  const engine::Point mapPoint{1600 - 40, 150};
  stage->pointerMove(mapPoint);
  stage->pointerDown(mapPoint);
  waitMs(300);
  EXPECT_EQ(fan.currentIcon, game::Icons::MAP);
  waitMs(600);
  // While held, the icon under the pointer moves out to 400 and the shop icon only to 300.
  EXPECT_NEAR(fan.arIcons[game::Icons::MAP]->rad, 400, 1e-9);
  EXPECT_NEAR(fan.arIcons[game::Icons::SHOP]->rad, 300, 1e-9);
  // The screen change is checked after the release; until then the press just opens the fan and
  // picks an icon.
  stage->pointerUp(mapPoint);
  EXPECT_EQ(notices().screens, std::vector<std::string>{game::PomvaleModel::ANIMAL_ACTION_SCREEN});
}

TEST_F(DashboardTest, PlayPoseFoldsTheFanIntoTheCorner) {
  open();
  auto& fan = static_cast<game::Icons&>(*scene->icons);
  waitMs(2100);
  fan.toActive(false);
  waitMs(400);
  // Folding takes less than 400 ms and brings the radius to zero, while opening again is given the
  // same 2.1 s as the first time.
  EXPECT_NEAR(fan.arIcons[game::Icons::WHEEL]->rad, 0, 1e-9);
  EXPECT_FALSE(fan.bott->visible);
  fan.toActive(true);
  waitMs(2100);
  EXPECT_NEAR(fan.arIcons[game::Icons::MAP]->rad, 200, 1e-9);
}

// --- gauges ---

TEST_F(DashboardTest, BarSlidesOneUnitPerTickAndARiseEndsInAPulse) {
  open();
  auto& energy = gauge(S::SENSOR_ENERGY);  // 80 long
  EXPECT_EQ(energy.line->x, 80);
  energy.toAddVolume(-50, true);
  // Taking off 50 halves the full bar, and half of its 80 units is 40.
  EXPECT_EQ(energy.barTarget(), 40);
  ticks(10);
  EXPECT_EQ(energy.line->x, 70);
  // While the bar falls the gauge shakes by up to 2 units and its red offset does not rise above
  // zero.
  EXPECT_LE(std::abs(energy.mc->x), 2);
  EXPECT_LE(energy.mc->colorTransform.redOffset, 0);
  // Forty ticks in all, one for each unit from 80 to 40. At rest the shake and the tint must be
  // back at exactly zero, not just near it.
  ticks(30);
  EXPECT_EQ(energy.line->x, 40);
  EXPECT_FALSE(energy.moving());
  EXPECT_EQ(energy.mc->x, 0);
  EXPECT_EQ(energy.mc->colorTransform.redOffset, 0);

  energy.toAddVolume(0, false);  // a change of nothing still shines once
  ticks(1);
  EXPECT_EQ(energy.line->x, 40);
  EXPECT_EQ(energy.mc->colorTransform.redOffset, 50);
  waitMs(500);
  EXPECT_EQ(energy.mc->colorTransform.redOffset, 0);
}

TEST_F(DashboardTest, CoinsStayWithinZeroAndAThousandAndShowTheKeptValue) {
  open();
  auto& coins = gauge(S::SENSOR_COINS);
  coins.toAddVolume(5000, false);
  // The sum is limited before it is shown, so the number matches the stored volume and not the
  // amount asked for.
  EXPECT_EQ(coins.volume, 1000);
  EXPECT_EQ(coins.shownNumber(), "1000");
  coins.toChangeVolume(-3, true);
  EXPECT_EQ(coins.volume, 0);
  EXPECT_EQ(coins.shownNumber(), "0");
}

TEST_F(DashboardTest, FilthShowsTheHealthGaugeAndTheSickFace) {
  open();
  untilStanding();
  EXPECT_FALSE(gauge(S::SENSOR_HEALTH).visible);
  gauge(S::SENSOR_CLEAN).toChangeVolume(0, true);
  EXPECT_TRUE(gauge(S::SENSOR_HEALTH).visible);
  EXPECT_EQ(model().animalHead->clip()->currentFrameLabel(), "sick");
  // Four is enough to hide the health gauge and the sick face, so both depend on zero itself and
  // not on a low range.
  gauge(S::SENSOR_CLEAN).toChangeVolume(4, false);
  EXPECT_FALSE(gauge(S::SENSOR_HEALTH).visible);
  EXPECT_EQ(model().animalHead->clip()->currentFrame(), 1);
}

TEST_F(DashboardTest, GaugesSlideInOneAfterAnotherButCoinsStayOut) {
  open();
  EXPECT_EQ(gauge(S::SENSOR_STARS).x, -200);
  ticks(61);
  EXPECT_GT(gauge(S::SENSOR_STARS).x, -200);
  ticks(60);
  waitMs(1100);
  // Starts at 1 because slot 0 is the coins gauge, which stays off to the left.
  for (std::size_t i = 1; i < S::SENSORS_NUM; ++i) EXPECT_EQ(gauge(i).x, 50) << i;
  EXPECT_EQ(gauge(S::SENSOR_COINS).x, -200);
  EXPECT_EQ(gauge(S::SENSOR_CLEAN).y, 280);
}

TEST_F(DashboardTest, HundredStarsPopTheQuizIconWithABurstAndAFallHidesIt) {
  open();
  current().EXPERIENCE_BAR_VOLUME(98);
  untilStanding();
  auto& stars = gauge(S::SENSOR_STARS);
  EXPECT_EQ(stars.quizIcon()->alpha, 0);
  // 98 + 4 passes the top and is held at 100. Reaching it enables the quiz and launches 20 stars
  // at once, while the icon needs a moment to fade in.
  model().toAddSensorVolume(S::SENSOR_STARS, 4, false, 98);
  EXPECT_EQ(stars.volume, 100);
  EXPECT_TRUE(stars.quizEnabled());
  EXPECT_EQ(model().crush->flying(), 20u);
  waitMs(150);
  EXPECT_EQ(stars.quizIcon()->alpha, 1);
  waitMs(5000);
  EXPECT_EQ(model().crush->flying(), 0u);  // they all fell off the canvas
  EXPECT_TRUE(model().crush->arCrushes.empty());

  stars.toAddVolume(-1, true);
  // The quiz is disabled as soon as the volume drops to 99; only the icon's fade takes time.
  EXPECT_FALSE(stars.quizEnabled());
  waitMs(150);
  EXPECT_EQ(stars.quizIcon()->alpha, 0);
}

TEST_F(DashboardTest, PassedQuizOffersNoIcon) {
  startWith(0);
  current().QUIZZ_WAS_SUCCESS(true);
  current().EXPERIENCE_BAR_VOLUME(100);
  openScene();
  // An addition of nothing makes the gauge judge its 100 stars again, and the passed quiz still
  // keeps the icon away.
  gauge(S::SENSOR_STARS).toAddVolume(0, false);
  EXPECT_FALSE(gauge(S::SENSOR_STARS).quizEnabled());
}

TEST_F(DashboardTest, HundredStarsOfAnOlderAnimalWaitForTheNextChange) {
  startWith(0);
  choose(1);  // a newer animal in care
  current().EXPERIENCE_BAR_VOLUME(100);
  openScene();
  EXPECT_FALSE(gauge(S::SENSOR_STARS).quizEnabled());
  EXPECT_EQ(gauge(S::SENSOR_STARS).quizIcon()->alpha, 0);
  // Opening the scene did not offer the quiz; even a change of zero makes the gauge look at its
  // full volume again and enable it.
  gauge(S::SENSOR_STARS).toAddVolume(0, false);
  EXPECT_TRUE(gauge(S::SENSOR_STARS).quizEnabled());
}

TEST_F(DashboardTest, QuizIconFlipsAndOpensTheQuiz) {
  open();
  current().EXPERIENCE_BAR_VOLUME(100);
  waitMs(2500);
  auto& stars = gauge(S::SENSOR_STARS);
  ASSERT_TRUE(stars.quizEnabled());
  waitMs(200);
  click(stars.quizIcon());
  // The click disables the icon before the flip has played, so the quiz opens once, some time
  // between 0.5 and 1.7 s later.
  EXPECT_FALSE(stars.quizEnabled());
  waitMs(500);
  EXPECT_EQ(notices().quizzes, 0);
  waitMs(1200);
  EXPECT_EQ(notices().quizzes, 1);
  EXPECT_EQ(stars.quizClip()->scaleX, game::Sensor::quizzIcoScale);
}

}  // namespace

namespace {

// At night the clock's first check presses sleep before the habitat has
// appeared: the empty roster builds that pair at once, and the habitat's
// pose request then swaps it for a fresh one.
TEST_F(DashboardTest, EnteringAtNightBuildsTheSleepingPairFirstThenAgain) {
  startWith(0);
  auto& game = startGame();
  game::tearDown(model().firstScreen);
  model().gameTime.setTime(1, 20, 0, 0);
  game.screenReady(game::PomvaleModel::MAP_SCREEN);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_SLEEP);
  // Keeping this pointer holds the first figure in memory, so the later comparison cannot be
  // fooled by a new figure at the same address.
  auto first = figure();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(model().aloneAnimalFon->appeared());
  EXPECT_EQ(first->poseType, AloneAnimal::ANIMAL_POSE_SLEEP);
  waitMs(1500);  // the habitat is in by 0.9 s; the sleeping figure slides out in 0.5 s
  ASSERT_NE(figure(), nullptr);
  EXPECT_NE(figure(), first);
  // The first figure has left the roster, so the swap does not leave two sleepers behind.
  EXPECT_EQ(roster()->arAnimals.size(), 1u);
  for (int b = 0; b < ActionMenu::BUTTONS; ++b) EXPECT_TRUE(locked(b)) << b;
}

}  // namespace
