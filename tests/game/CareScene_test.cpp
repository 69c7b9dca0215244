/*
 * Exercises the scene where one chosen animal stands before its habitat, from the background's
 * fade-in to the trip to the map and back. A test stores an animal with startWith, may set its
 * cleanliness, then calls openScene and moves the clock itself, so each check falls at a chosen
 * moment. The background has to finish before a figure joins the roster, and the figure flickers
 * in white before it takes its colours. The tests of poses, eyes and head first call
 * untilStanding, because they need a figure that has settled.
 */
#include <cmath>
#include <numbers>

#include "care_scene_test_support.h"
#include "game/veiw/AnimalEyes.h"
#include "game/veiw/AnimalHead.h"
#include "game/veiw/Screens/FirstScreenMain.h"

namespace {

using game::AloneAnimal;
using test::CareSceneTest;

// Red stands for the whole tint: 255 is full white, 0 the picture's own colours, and a negative
// value darkens. Blue can lag behind red, so the fade-in test reads blueOffset itself.
double offset(const std::shared_ptr<engine::Node>& node) {
  return node->colorTransform.redOffset;
}

// --- the scene and its background ---

struct Habitat {
  std::uint32_t animal;
  const char* picture;
  const char* clip;
  double restingY;
  // For example, -50 puts 50 units beyond the left edge and as many beyond the right.
  double pictureX;  // the picture is centred: a wider one is cropped on both sides
};

class HabitatTest : public CareSceneTest, public ::testing::WithParamInterface<Habitat> {};

TEST_P(HabitatTest, AnimalComesOnlyOnceItsHabitatHasFadedInFromWhite) {
  const Habitat& h = GetParam();
  startWith(h.animal);
  openScene();
  auto& fon = *model().aloneAnimalFon;
  EXPECT_EQ(fon.picture(), h.picture);
  EXPECT_EQ(fon.fon->x, h.pictureX);
  EXPECT_EQ(fon.fon->alpha, 0);
  EXPECT_EQ(offset(fon.fon), 255);

  waitMs(600);  // 0.2 s to opaque, then the colours take about half a second
  EXPECT_EQ(fon.fon->alpha, 1);
  EXPECT_GT(fon.fon->colorTransform.blueOffset, 0);  // blue comes last
  // Being opaque is not enough: the figure also waits for the colours to settle, which happens
  // between 600 and 900 ms.
  EXPECT_EQ(figure(), nullptr);

  waitMs(300);
  EXPECT_EQ(offset(fon.fon), 0);
  ASSERT_NE(figure(), nullptr);
  EXPECT_EQ(figure()->clipSymbol(), h.clip);
  EXPECT_EQ(figure()->animalMc->y, h.restingY);
  EXPECT_EQ(figure()->animalMc->x, 800);
}

// Animals that share a picture share its resting height too: 0 and 2 stand at 801 on greenFon, 3
// and 5 at 651 on girafeFon.
INSTANTIATE_TEST_SUITE_P(SixAnimals, HabitatTest,
                         ::testing::Values(Habitat{0, "greenFon", "hippo_poseUsial", 801, 0},
                                           Habitat{1, "LamaFon", "madma_poseUsial", 721, -50},
                                           Habitat{2, "greenFon", "nary_usial", 801, 0},
                                           Habitat{3, "girafeFon", "girafe_poseUsial", 651, 0},
                                           Habitat{4, "gazelleFon", "gazelle_poseUsial", 721, 0},
                                           Habitat{5, "girafeFon", "lion_poseUsial", 651, 0}));

TEST_F(CareSceneTest, SceneLeftWhileItsBackgroundFadesInBuildsNoAnimal) {
  startWith(0);
  openScene();
  // Dropping the body in the middle of the fade stands for leaving the scene. The background still
  // runs to its end, but its completion must not add a figure to a scene that is gone.
  model().gameBody.reset();
  untilStanding();
  EXPECT_TRUE(model().aloneAnimalFon->appeared());
  EXPECT_EQ(figure(), nullptr);
  EXPECT_TRUE(roster()->arAnimals.empty());
}

TEST_F(CareSceneTest, CleanlinessWithoutAFigureChangesNothing) {
  startWith(0);
  openScene();
  // The value has no figure to act on and is not kept for later: a remembered 40 would tint the
  // coming figure by -60, yet it ends at 0.
  roster()->toChangeCleanForBody(40);
  EXPECT_EQ(roster()->numChildren(), 0u);
  untilStanding();
  EXPECT_EQ(offset(figure()->animalMc), 0);
}

// --- the figure ---

TEST_F(CareSceneTest, FigureFlickersInWhiteThenTakesItsColoursAndCalls) {
  startWith(0);
  current().CLEAN_BAR_VOLUME(96);
  openScene();
  waitMs(900);
  auto f = figure();
  ASSERT_NE(f, nullptr);
  // Counted from the tick after it was built: shown only on 3, 10, 15, then from 17 on.
  while (f->entering()) ctx.clock().advanceToNextFrame();
  EXPECT_TRUE(f->animalMc->visible);
  EXPECT_EQ(offset(f->animalMc), 255);
  waitMs(1000);
  // The tint is cleanliness minus 100, so 96 gives -4. The dirt spots use the same gap as a
  // fraction: 4 / 100 = 0.04.
  EXPECT_EQ(offset(f->animalMc), -4);
  EXPECT_DOUBLE_EQ(f->animalMc->find("body.ins.d1")->alpha, 0.04);
  ASSERT_FALSE(sounds.plays().empty());
  EXPECT_EQ(sounds.plays().back().symbol, "hippo_sound");
}

TEST_F(CareSceneTest, FlickerShowsTheSilhouetteOnSingleTicksFirst) {
  startWith(0);
  // The roster is built without a scene, so there is no background to wait for and tick 0 is the
  // first tick after the figure is created.
  auto r = std::make_shared<game::AloneAnimalArray>();
  model().AMINAL_CURRENT_POZE = AloneAnimal::ANIMAL_POSE_USIAL;
  r->toCreateNewAnimalPoze();
  auto f = r->liveFigure();
  std::string seen;
  for (int tick = 0; tick <= 18; ++tick) {
    ctx.clock().advanceToNextFrame();
    seen += f->animalMc->visible ? '#' : '.';
  }
  // Reading from index 0, the marks fall on 3, 10, 15, 17 and 18; the gaps shrink until the figure
  // stays visible.
  EXPECT_EQ(seen, "...#......#....#.##");
}

TEST_F(CareSceneTest, FilthyAnimalEntersWhiteAndEndsDarkSpottedAndSick) {
  startWith(0);
  current().CLEAN_BAR_VOLUME(0);
  openScene();
  waitMs(900);
  auto f = figure();
  ASSERT_NE(f, nullptr);
  // Even at cleanliness 0 the entrance is white; the dark tint of 0 - 100 = -100 comes only after
  // the flicker. The head does not wait and is already sick.
  EXPECT_EQ(offset(f->animalMc), 255);
  EXPECT_EQ(model().animalHead->clip()->currentFrameLabel(), "sick");
  waitMs(2000);
  EXPECT_EQ(offset(f->animalMc), -100);
  for (const char* spot : {"body.ins.d1", "body.ins.d2", "body.ins.d3", "body.ins.d4"})
    EXPECT_EQ(f->animalMc->find(spot)->alpha, 1) << spot;
}

TEST_F(CareSceneTest, HourlyDirtMovesTheTintStepwiseAndSetsTheSpots) {
  startWith(0);
  openScene();
  untilStanding();
  auto f = figure();
  current().CLEAN_BAR_VOLUME(96);
  roster()->toChangeCleanForBody(96);
  waitMs(10);
  // After 10 ms the tint is still one short of its target of 96 - 100 = -4, which shows that it
  // moves in steps and does not jump.
  EXPECT_EQ(offset(f->animalMc), -3);
  waitMs(50);
  EXPECT_EQ(offset(f->animalMc), -4);
  EXPECT_DOUBLE_EQ(f->animalMc->find("body.ins.d4")->alpha, 0.04);
}

// --- pose changes ---

TEST_F(CareSceneTest, TwoQuickPoseChangesBuildExactlyOnePairForTheLastPose) {
  startWith(0);
  auto scene = openScene();
  untilStanding();
  auto first = figure();
  model().AMINAL_CURRENT_POZE = AloneAnimal::ANIMAL_POSE_SNOWER;
  scene->toNewPoze();
  // The second request arrives before the first figure has left. Both must end in one replacement,
  // which reads the pose when it is built and so gets the last one set.
  model().AMINAL_CURRENT_POZE = "no_such_pose";
  scene->toNewPoze();
  EXPECT_EQ(figure(), first);  // it leaves on the next tick
  ticks(1);
  ASSERT_NE(figure(), first);
  EXPECT_EQ(first->animalMc, nullptr);
  EXPECT_EQ(figure()->num, 0u);
  EXPECT_EQ(figure()->poseType, "no_such_pose");
  EXPECT_EQ(figure()->clipSymbol(), "hippo_poseUsial");  // an unknown pose is the usual one
  EXPECT_EQ(roster()->arAnimals.size(), 1u);
  EXPECT_EQ(roster()->numChildren(), 2u);  // the figure and its action layer
  ticks(5);
  EXPECT_EQ(roster()->arAnimals.size(), 1u);
}

// Each exit report makes the roster build a replacement, so a repeated report would bring in a
// surplus figure. The last call checks that the old figure cannot push out its successor.
TEST_F(CareSceneTest, FigureReportsItsExitOnceHoweverOftenItIsAsked) {
  startWith(0);
  openScene();
  untilStanding();
  auto first = figure();
  first->toDeleteViz();
  first->toDeleteViz();
  ticks(1);
  auto second = figure();
  ASSERT_NE(second, first);
  first->toDeleteViz();  // a gone figure asked again reports nothing
  ticks(2);
  EXPECT_EQ(figure(), second);
}

// --- eyes and head ---

TEST_F(CareSceneTest, MadLookSpiralsOutToTheRimWithThePupilsTurningOppositeWays) {
  startWith(0);
  openScene();
  untilStanding();
  auto& eyes = *model().animalEyes;
  eyes.lookAt(AloneAnimal::LOOK_TO_MAD_MOVING);
  ticks(13);
  // The radius grows by one unit a tick: 13 after 13 ticks, 14 after the next, and there it stays
  // however long the circling lasts.
  EXPECT_NEAR(std::hypot(eyes.right().pupil()->x, eyes.right().pupil()->y), 13, 1e-9);
  ticks(1);
  const auto& right = *eyes.right().pupil();
  const auto& left = *eyes.left().pupil();
  EXPECT_NEAR(std::hypot(right.x, right.y), 14, 1e-9);
  EXPECT_NEAR(std::hypot(left.x, left.y), 14, 1e-9);
  // y points down: a growing angle turns clockwise on screen.
  EXPECT_NEAR(std::atan2(right.y, right.x) * 180 / std::numbers::pi, 14 * 5, 1e-9);
  // The right pupil turns 5 degrees a tick and the left one 6 the other way, giving 70 and -84
  // after 14 ticks. Both are still within atan2's range of ±180, so no wrapping has to be undone.
  EXPECT_NEAR(std::atan2(left.y, left.x) * 180 / std::numbers::pi, -14 * 6, 1e-9);
  ticks(20);
  EXPECT_NEAR(std::hypot(right.x, right.y), 14, 1e-9);
  waitMs(400);
  EXPECT_EQ(eyes.right().lid()->y, 30);

  eyes.lookAt(AloneAnimal::LOOK_TO_PLACE);
  // The circling must stop at once, or it would go on moving the pupils while they glide back to
  // the centre.
  EXPECT_FALSE(eyes.right().circling());
  waitMs(1100);
  EXPECT_NEAR(right.x, 0, 1e-9);
  EXPECT_EQ(eyes.right().lid()->y, -10);
}

TEST_F(CareSceneTest, LookAtTheNoseCrossesThePupils) {
  startWith(0);
  openScene();
  untilStanding();
  auto& eyes = *model().animalEyes;
  eyes.lookAt(AloneAnimal::LOOK_TO_NOSE);
  waitMs(1100);
  const double deg = std::numbers::pi / 180;
  // The right pupil aims at 135 degrees, about (-9.9, 9.9), and the left one at 25 degrees, x
  // about 12.7; both sit on the rim of radius 14.
  EXPECT_NEAR(eyes.right().pupil()->x, 14 * std::cos(135 * deg), 1e-6);
  EXPECT_NEAR(eyes.right().pupil()->y, 14 * std::sin(135 * deg), 1e-6);
  EXPECT_NEAR(eyes.left().pupil()->x, 14 * std::cos(25 * deg), 1e-6);
}

TEST_F(CareSceneTest, ChewingRunsFiveLoopsAndASecondMealStartsTheCountAgain) {
  startWith(0);
  openScene();
  untilStanding();
  auto& head = *model().animalHead;
  head.toEat();
  EXPECT_EQ(head.clip()->currentFrameLabel(), "eat");
  ticks(40);
  // A loop takes 15 ticks, so 40 ticks make two whole loops and 10 ticks of a third.
  EXPECT_EQ(head.loops(), 2);
  head.toEat();
  EXPECT_EQ(head.loops(), 0);
  // The 10 ticks already spent must not count towards the new meal: it needs the full 5 * 15 = 75,
  // so it still chews at 74 and stops on the next.
  ticks(74);
  EXPECT_TRUE(head.chewing());
  ticks(1);
  EXPECT_FALSE(head.chewing());
  EXPECT_EQ(head.clip()->currentFrame(), 1);
}

// --- leaving and coming back ---

TEST_F(CareSceneTest, LeavingForTheMapAndBackLeavesNothingOfTheOldScene) {
  startWith(0);
  // Every opening runs the hour's schedule again (4 points of dirt): start where
  // ten more openings open no new button, so the counts can be compared.
  current().CLEAN_BAR_VOLUME(70);
  auto& game = startGame();
  game::tearDown(model().firstScreen);  // straight to the map's report
  // Weak pointers, since shared ones would themselves keep the first scene alive and the expiry
  // checks below would fail.
  std::weak_ptr<game::AloneAnimalArray> firstRoster;
  std::weak_ptr<game::AloneAnimalFon> firstFon;
  bool firstTrip = true;
  test::expectRoundTripsLeaveNothing(ctx, [&] {
    game.screenReady(game::PomvaleModel::MAP_SCREEN);
    // Only the first trip's objects are recorded; the later trips replace them in the model, which
    // is what lets them expire.
    if (std::exchange(firstTrip, false)) {
      firstRoster = roster();
      firstFon = model().aloneAnimalFon;
    }
    untilStanding();
    ASSERT_NE(figure(), nullptr);
    game.screenReady(game::PomvaleModel::ANIMAL_ACTION_SCREEN);
    EXPECT_EQ(model().gameBody, nullptr);
    EXPECT_NE(model().arAnimals, nullptr);  // the clock still reaches the parts over the map
    untilStanding();
  });
  EXPECT_TRUE(firstRoster.expired());
  EXPECT_TRUE(firstFon.expired());
}

}  // namespace
