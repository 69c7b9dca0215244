// Feeding: three foods swing in on the wheel, a wrong one shakes, the right
// one flies in a half spiral to the mouth in one second and books the meal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"
#include "game/veiw/AloneAnimalPoses.h"
#include "game/veiw/animalAction/AnimalActionEat.h"
#include "screens_test_support.h"

namespace {

using game::AnimalActionEat;
using game::AnimalActionEatOneFood;
using State = AnimalActionEatOneFood::State;

// Works with the real art and a simulated clock: openWheel puts a wheel on the stage, waitMs moves
// time on, and tap presses a food as a user would.
class FeedingTest : public test::ScreensTest {
 protected:
  FeedingTest() {
    art.load(POMVALE_ART_DIR);
    start();
    model().GAME_SCALE = 1;  // as once the canvas is fitted to the window
    // No care scene sets the eating pose here, so it is set by hand. Later checks read it: it
    // stays while nothing is booked and turns to ANIMAL_POSE_USIAL with the meal.
    model().AMINAL_CURRENT_POZE = game::AloneAnimalPoses::ANIMAL_POSE_EAT;
  }
  ~FeedingTest() override {
    if (wheel) game::tearDown(wheel);
  }
  AnimalActionEat& openWheel(std::uint32_t animal = 0) {
    // The animal has to be current before the wheel is built, because the foods are picked from
    // that animal's lists.
    model().curentAnimalNow = animal;
    wheel = std::make_shared<AnimalActionEat>();
    stage->addChild(wheel);
    wheel->toCreate();
    return *wheel;
  }
  engine::Point onCanvas(const AnimalActionEatOneFood& food) {
    // The clip's own origin carried to canvas coordinates, so expected positions can be given
    // without knowing the wheel's angle or radius.
    return food.mc->localToGlobal({0, 0});
  }
  void tap(const AnimalActionEatOneFood& food) { click(food.mc->find("bott")); }
  std::shared_ptr<AnimalActionEat> wheel;
};

TEST_F(FeedingTest, OneRightAndTwoWrongFoodsOfTheAnimalSwingInOneAfterTheOther) {
  for (std::uint32_t animal = 0; animal < 6; ++animal) {
    SCOPED_TRACE(animal);
    AnimalActionEat& layer = openWheel(animal);
    ASSERT_EQ(layer.arFoods.size(), 3u);
    const auto& good = model().arAnimalsFood[animal];
    const auto& bad = model().arAnimalsFoodBad[animal];
    // The right food stands at index 0 and the wrong ones at 1 and 2; the other tests pick their
    // food by these positions.
    EXPECT_TRUE(layer.arFoods[0]->right);
    EXPECT_NE(std::find(good.begin(), good.end(), layer.arFoods[0]->type), good.end());
    for (unsigned i : {1u, 2u}) {
      EXPECT_FALSE(layer.arFoods[i]->right);
      EXPECT_NE(std::find(bad.begin(), bad.end(), layer.arFoods[i]->type), bad.end());
    }
    if (animal == 1 || animal == 4) {
      EXPECT_EQ(layer.arFoods[0]->type, "food_graines");
    }
    // openWheel overwrites the pointer, so the old wheel has to leave the stage before the next
    // animal's comes.
    game::tearDown(wheel);
  }

  AnimalActionEat& layer = openWheel(0);
  // Ready 0.6 s after each delay (1, 1.2 and 1.4 s): at 1.6, 1.8 and 2 s.
  const double readyAt[] = {1600, 1800, 2000};
  waitMs(1590);
  for (const auto& food : layer.arFoods) EXPECT_NE(food->state(), State::Ready);
  for (unsigned i = 0; i < 3; ++i) {
    // Stops 10 ms after each food is due: 1600 - 1590 + 10 = 20 ms leads to 1610, then steps of
    // 200 ms lead to 1810 and 2010.
    waitMs(readyAt[i] - (i ? readyAt[i - 1] : 1590) + (i ? 0 : 10));
    EXPECT_EQ(layer.arFoods[i]->state(), State::Ready) << i;
  }
  // The points fit a circle of radius 800 round (800, 901) with 15 degrees between foods: 800 *
  // sin 15 is 207 and 800 * cos 15 is 773, which gives (593, 128).
  const engine::Point resting[] = {{593, 128}, {800, 101}, {1007, 128}};
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_NEAR(onCanvas(*layer.arFoods[i]).x, resting[i].x, 1) << i;
    EXPECT_NEAR(onCanvas(*layer.arFoods[i]).y, resting[i].y, 1) << i;
  }
}

TEST_F(FeedingTest, AWrongFoodShakesAndBooksNothingAndCanBeTappedAgainLater) {
  AnimalActionEat& layer = openWheel(0);
  waitMs(2100);
  auto& wrong = *layer.arFoods[1];
  const auto satiety = current().ENERGY_BAR_VOLUME();
  tap(wrong);
  EXPECT_EQ(wrong.state(), State::Shaking);
  // The first swing of 3 away from the resting angle of -90 comes with the tap itself, before any
  // time has passed.
  EXPECT_DOUBLE_EQ(wrong.curr, -90 + 3);
  // Brackets the end of the shake: still going at 590 ms, over at 610 ms.
  waitMs(590);
  EXPECT_EQ(wrong.state(), State::Shaking);
  waitMs(20);
  EXPECT_EQ(wrong.state(), State::Ready);
  EXPECT_NEAR(wrong.curr, -90, 1e-9);
  tap(wrong);
  EXPECT_EQ(wrong.state(), State::Shaking);
  EXPECT_EQ(current().ENERGY_BAR_VOLUME(), satiety);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, game::AloneAnimalPoses::ANIMAL_POSE_EAT);
}

TEST_F(FeedingTest, TheRightFoodReachesTheMouthInOneSecondAndTheMealIsBookedOnce) {
  // Starting at 40 lets the whole gain of 50 show as 90.
  current().ENERGY_BAR_VOLUME(40);
  const auto stars = current().EXPERIENCE_BAR_VOLUME();
  AnimalActionEat& layer = openWheel(0);
  waitMs(2100);
  auto& right = *layer.arFoods[0];
  tap(right);
  EXPECT_EQ(right.state(), State::Flying);
  tap(*layer.arFoods[2]);  // the others still take taps while it flies
  EXPECT_EQ(layer.arFoods[2]->state(), State::Shaking);
  // 990 ms and then 10 ms reach the full second exactly, so a meal booked before the landing would
  // fail here.
  waitMs(990);
  EXPECT_EQ(right.state(), State::Flying);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, game::AloneAnimalPoses::ANIMAL_POSE_EAT);
  waitMs(10);
  EXPECT_EQ(right.state(), State::Eaten);
  EXPECT_NEAR(onCanvas(right).x, 800, 1e-6);
  EXPECT_NEAR(onCanvas(right).y, 500, 1e-6);
  EXPECT_EQ(current().ENERGY_BAR_VOLUME(), 90u);
  EXPECT_EQ(current().EXPERIENCE_BAR_VOLUME(), stars + 4);
  EXPECT_EQ(current().arEat[0], game::AnimalStateObject::MEAL_EATEN);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, game::AloneAnimalPoses::ANIMAL_POSE_USIAL);
  layer.toDeleteViz();  // the pose change: the eaten food shrinks where it is
  waitMs(400);
  EXPECT_DOUBLE_EQ(right.mc->scaleX, 0);
  EXPECT_NEAR(onCanvas(right).y, 500, 1e-6);
  EXPECT_EQ(current().ENERGY_BAR_VOLUME(), 90u) << "booked once";
}

TEST_F(FeedingTest, APoseChangeBeforeAFoodSwungInMeansItNeverWill) {
  AnimalActionEat& layer = openWheel(0);
  // The delays are 1000, 1200 and 1400 ms, so at 1100 ms just the first food has set off.
  waitMs(1100);  // the right food swings, the others wait
  layer.toDeleteViz();
  for (const auto& food : layer.arFoods) EXPECT_EQ(food->state(), State::Leaving);
  // Runs well past 2000 ms, when the last food would have been ready, so a delayed swing still
  // pending would show.
  waitMs(3000);
  for (const auto& food : layer.arFoods) {
    EXPECT_EQ(food->state(), State::Leaving);
    EXPECT_DOUBLE_EQ(food->mc->scaleX, 0);
  }
  EXPECT_NEAR(layer.arFoods[2]->curr, AnimalActionEatOneFood::START_ANGLE, 1e-9)
      << "a waiting food stays off the canvas";
  EXPECT_DOUBLE_EQ(layer.arFoods[2]->radius, 400);
}

TEST_F(FeedingTest, TheWheelLeavesNothingBehindAtAnyMoment) {
  // Three different states to tear down: before the first delay ends, with one food ready and two
  // still swinging, and with all three at rest.
  for (const double ms : {500.0, 1700.0, 2500.0}) {
    SCOPED_TRACE(ms);
    test::expectRoundTripsLeaveNothing(ctx, [&] {
      AnimalActionEat& layer = openWheel(3);
      waitMs(ms);
      // At 2500 ms the wrong food is tapped, so the wheel goes while that food is still shaking.
      if (ms > 2000) tap(*layer.arFoods[1]);
      game::tearDown(wheel);
    });
  }
}

}  // namespace
