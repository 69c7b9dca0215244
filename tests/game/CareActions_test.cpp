/*
 * Plays the sleep, healing and shape-game actions of the care scene and checks the figures, tints,
 * scores and stored values they leave. Most tests stand an animal in the scene, request a pose,
 * wait, and then look up the live figure of the expected class. An action can end by its own
 * timer, by a button or by another pose request, and the tests check what each way books. The
 * shape tests go round the scene and step single shapes by hand. Waits add up within a test, so
 * changing one moves the moments at which later checks look.
 */
#include <algorithm>

#include "care_actions_test_support.h"
#include "engine/display/filters.h"
#include "engine/display/text_field.h"
#include "game/veiw/AnimalHead.h"
#include "game/veiw/Screens/FirstScreenMain.h"
#include "game/veiw/infoPan/InfoPan1.h"
#include "game/veiw/infoPan/InfoPanAboutSomeAction.h"

namespace {

using game::AlineAnimalHippoPlay;
using game::AlineAnimalHippoSleep;
using game::AloneAnimal;
using game::AnimalActionSick;
using game::AnimalActionSleep;
using game::Game1;
using game::Game1Fugure;
using game::PomvaleSound;
using S = game::SensorsContract;
using test::CareActionsTest;

// No filter counts as no blur. Only the front filter is read, and std::get throws if it is of
// another kind.
double blurX(const engine::Node& node) {
  if (node.filters.empty()) return 0;
  return std::get<engine::BlurFilter>(node.filters.front()).blurX;
}

// --- sleep ---

struct SleepClip {
  std::uint32_t animal;
  const char* clip;
  // Whether the clip should be playing as soon as the sleeper appears; of the six animals only
  // number 0 lies still.
  bool animated;
};

class SleepClipTest : public CareActionsTest, public ::testing::WithParamInterface<SleepClip> {};

TEST_P(SleepClipTest, SlidesInBlurredUnderTheVeilAndSleepsWithItsOwnClip) {
  const SleepClip& c = GetParam();
  auto scene = standing(c.animal);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_SLEEP);
  auto sleeper = live<AlineAnimalHippoSleep>();
  ASSERT_NE(sleeper, nullptr);
  EXPECT_EQ(sleeper->clipSymbol(), c.clip);
  EXPECT_EQ(sleeper->animalMc->playing(), c.animated);
  EXPECT_EQ(sleeper->animalMc->y, 901 - 100);
  EXPECT_EQ(sleeper->animalMc->x, 1600);

  // Early in the slide from x 1600 to 800: the figure has moved, is blurred along its path only,
  // and has not yet reached its resting state.
  waitMs(60);
  EXPECT_LT(sleeper->animalMc->x, 1600);
  EXPECT_GT(blurX(*sleeper->animalMc), 0);
  EXPECT_EQ(std::get<engine::BlurFilter>(sleeper->animalMc->filters.front()).blurY, 0);
  EXPECT_STREQ(sleeper->state(), "entering");

  // 560 ms after the pose request the slide is over. The blur must be removed entirely, not just
  // reduced to zero, since the filter list is expected empty.
  waitMs(500);
  EXPECT_EQ(sleeper->animalMc->x, 800);
  EXPECT_TRUE(sleeper->animalMc->filters.empty());
  EXPECT_STREQ(sleeper->state(), "asleep");
  EXPECT_EQ(played(PomvaleSound::ANIMAL_SLEEP), 1);

  waitMs(500);  // the veil takes a second
  auto veil = std::dynamic_pointer_cast<AnimalActionSleep>(roster()->liveAction());
  ASSERT_NE(veil, nullptr);
  EXPECT_DOUBLE_EQ(veil->black->alpha, AnimalActionSleep::VEIL_ALPHA);
  // A higher child index is drawn later, so the veil darkens the sleeper too.
  EXPECT_GT(roster()->childIndex(veil.get()), roster()->childIndex(sleeper.get()));
}

INSTANTIATE_TEST_SUITE_P(
    SixAnimals, SleepClipTest,
    ::testing::Values(SleepClip{0, "hypoSleeping", false}, SleepClip{1, "madmaSleepmc", true},
                      SleepClip{2, "narySleepmc", true}, SleepClip{3, "girafeSleepmc", true},
                      SleepClip{4, "gazelleSleepmc", true}, SleepClip{5, "lionSleepmc", true}));

// The game clock puts the animal to bed at 18:00 and wakes it at 06:00: it
// slides out to the left and the usual figure comes back.
TEST_F(CareActionsTest, ClockPutsTheAnimalToBedAtSixAndWakesItAtSixInTheMorning) {
  startWith(0);
  auto& game = startGame();
  game::tearDown(model().firstScreen);
  // One minute before the hour. oldHour is set to match, which leaves the turn to 18 as the next
  // change of hour.
  model().gameTime.setTime(1, 17, 59, 0);
  model().oldHour = 17;
  game.screenReady(game::PomvaleModel::MAP_SCREEN);
  // The child closes the greeting and any notice: they pause the clock.
  auto closePanels = [&] {
    if (model().infoPan) game.infoPanReadyForDelete();
    if (auto notice = model().infoPanHungry) game.infoPanHangryReadyForDelete(notice->action());
  };
  // Panels are closed after each 100 ms instead of once at the end, since one left open would hold
  // the clock short of 18:00.
  for (int i = 0; i < 25; ++i) {
    waitMs(100);
    closePanels();
  }
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_SLEEP);
  waitMs(1500);
  auto sleeper = live<AlineAnimalHippoSleep>();
  ASSERT_NE(sleeper, nullptr);
  EXPECT_STREQ(sleeper->state(), "asleep");

  model().gameTime.setTime(2, 5, 59, 0);
  model().oldHour = 5;
  closePanels();
  // Waits at most 1.1 s in small steps and stops as soon as the pose changes, so the checks below
  // catch the sleeper while it is still sliding out.
  for (int i = 0; i < 110 && model().AMINAL_CURRENT_POZE == AloneAnimal::ANIMAL_POSE_SLEEP; ++i)
    waitMs(10);
  EXPECT_EQ(model().gameTime.hours, 6u);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_USIAL);
  EXPECT_STREQ(sleeper->state(), "leaving");
  ASSERT_NE(sleeper->animalMc, nullptr);
  const double before = sleeper->animalMc->x;
  waitMs(100);
  EXPECT_LT(sleeper->animalMc->x, before);
  EXPECT_GT(blurX(*sleeper->animalMc), 0);
  waitMs(500);
  auto usual = figure();
  ASSERT_NE(usual, nullptr);
  EXPECT_EQ(live<AlineAnimalHippoSleep>(), nullptr);
  EXPECT_EQ(usual->clipSymbol(), "hippo_poseUsial");
  EXPECT_EQ(std::dynamic_pointer_cast<AnimalActionSleep>(roster()->liveAction()), nullptr);
}

// --- healing ---

TEST_F(CareActionsTest, HealingAFilthyAnimalCleansAtOnceAndTheUsualFigureReturnsUntinted) {
  auto scene = standing(0);
  // The gauge and the stored value are set separately. The gauge's fall to zero is what makes the
  // health gauge visible, as the assertion below requires before healing may hide it.
  gauge(S::SENSOR_CLEAN).toChangeVolume(0, true);
  current().CLEAN_BAR_VOLUME(0);
  ASSERT_TRUE(gauge(S::SENSOR_HEALTH).visible);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_SICK);

  auto healing = live<AnimalActionSick>();
  ASSERT_NE(healing, nullptr);
  EXPECT_EQ(healing->clipSymbol(), "hippo_poseSick");
  // Cleanliness is restored on entering the pose, not when healing ends.
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 100u);
  EXPECT_FALSE(gauge(S::SENSOR_HEALTH).visible);
  // The healing figure starts invisible and fades in, reaching full alpha within the 600 ms waited
  // below.
  EXPECT_EQ(healing->animalMc->alpha, 0);
  EXPECT_EQ(healing->animalMc->colorTransform.redOffset, 141);  // feverish
  EXPECT_EQ(healing->animalMc->colorTransform.blueOffset, -99);
  EXPECT_EQ(healing->animalMc->find("body.ins.d1")->alpha, 1);  // spots of the old dirt
  EXPECT_EQ(healing->animalMc->find("head")->colorTransform.greenOffset, 48);

  waitMs(600);
  EXPECT_EQ(healing->animalMc->alpha, 1);
  EXPECT_GE(model().animalHead->clip()->currentFrame(), model().animalHead->clip()->frameOf("eat"));
  waitMs(3300);  // 3.9 s in: still healing
  EXPECT_EQ(live<AnimalActionSick>(), healing);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_SICK);
  EXPECT_EQ(healing->animalMc->colorTransform.redOffset, 0);  // the fever faded
  // This makes 4.1 s in all. With the check at 3.9 s it pins the end of healing to a window of 200
  // ms.
  waitMs(200);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_USIAL);
  waitMs(600);
  auto usual = figure();
  ASSERT_NE(usual, nullptr);
  EXPECT_EQ(live<AnimalActionSick>(), nullptr);
  untilStanding();
  // The fever tint and the dirt spots belonged to the healing figure; the one that replaces it
  // must show neither.
  EXPECT_EQ(usual->animalMc->colorTransform.redOffset, 0);
  EXPECT_EQ(usual->animalMc->find("body.ins.d1")->alpha, 0);
}

TEST_F(CareActionsTest, LionHealsLargerAndRightOfTheCentre) {
  auto scene = standing(5);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_SICK);
  auto healing = live<AnimalActionSick>();
  ASSERT_NE(healing, nullptr);
  // All of these hold as soon as the figure is live, with no wait for a fade or a slide.
  EXPECT_EQ(healing->clipSymbol(), "lion_poseUsialSick");
  EXPECT_DOUBLE_EQ(healing->animalMc->scaleX, 1.3);
  EXPECT_EQ(healing->animalMc->x, 850);
  EXPECT_EQ(healing->animalMc->y, 901 - 70);
}

TEST_F(CareActionsTest, HeadPulseFadesToNothingThroughItsPeaks) {
  auto scene = standing(0);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_SICK);
  auto healing = live<AnimalActionSick>();
  ASSERT_NE(healing, nullptr);
  // Each row holds the red, green and blue offsets of one peak, shrinking towards zero. The two
  // zero rows check that the pulse stays at rest after the eighth.
  const int peaks[][3] = {{-31, 28, 11}, {-21, 16, 7}, {-14, 9, 4}, {-9, 5, 2}, {-6, 3, 1},
                          {-4, 1, 0},    {-2, 0, 0},   {-1, 0, 0},  {0, 0, 0},  {0, 0, 0}};
  auto head = healing->animalMc->find("head");
  // Each pulse on the clock: a fade to the next peak, then back to untinted;
  // after the eighth the head stays untinted.
  for (const auto& peak : peaks) {
    double lowestRed = 0;
    // Polls for up to 800 ms until this row's red value becomes the current peak. The last row
    // matches at once, because red is already 0.
    for (int i = 0; i < 80 && healing->rg != peak[0]; ++i) waitMs(10);
    EXPECT_EQ(healing->rg, peak[0]);
    EXPECT_EQ(healing->gg, peak[1]);
    EXPECT_EQ(healing->bg, peak[2]);
    // Follows the head's actual tint for as long as this peak is current and keeps the lowest red
    // seen. Zero rows skip this, as there is no fade to measure.
    for (int i = 0; i < 80 && (healing->rg == peak[0] && peak[0] != 0); ++i) {
      lowestRed = std::min(lowestRed, head->colorTransform.redOffset);
      waitMs(10);
    }
    // The fade may pass its target by one step on the tick before it lands.
    if (peak[0] != 0) {
      // For the first peak, -31, the lowest red has to lie between -33 and -31.
      EXPECT_LE(lowestRed, peak[0]);
      EXPECT_GE(lowestRed, peak[0] - 2);
    }
  }
}

TEST_F(CareActionsTest, PoseRequestDuringHealingEndsItOnlyOnce) {
  auto scene = standing(0);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_SICK);
  auto healing = live<AnimalActionSick>();
  waitMs(1000);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_SLEEP);
  EXPECT_FALSE(healing->timerPlay->running());
  // Well past the four seconds healing takes. A timer still running would have put the animal back
  // to its usual pose and ended the sleep.
  waitMs(5000);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_SLEEP);
  EXPECT_NE(live<AlineAnimalHippoSleep>(), nullptr);
}

// --- play and the shape game ---

TEST_F(CareActionsTest, FirstGameEverShowsABestOfNoughtAndHidesTheSceneControls) {
  auto scene = standing(0);
  ASSERT_FALSE(model().gameMax());
  toPose(*scene, AloneAnimal::ANIMAL_POSE_PLAY);
  auto play = live<AlineAnimalHippoPlay>();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(model().gameMax(), 0);
  EXPECT_EQ(play->head->findAs<engine::TextField>("maxTxt")->text(), "Meilleur score: 0");
  EXPECT_EQ(play->head->findAs<engine::TextField>("score.txt")->text(), "0");
  EXPECT_FALSE(menu()->visible);
  EXPECT_EQ(play->animalMc->x, 1600);
  EXPECT_EQ(play->animalMc->y, 901 + 240);
  EXPECT_EQ(play->tempBottStopGame->x, 1100);
  EXPECT_DOUBLE_EQ(play->tempBottStopGame->scaleX, 0.6);
  // The stop button is the last child, so it is drawn over everything else in the game.
  EXPECT_EQ(play->childIndex(play->tempBottStopGame.get()), int(play->numChildren()) - 1);
  waitMs(1000);
  EXPECT_EQ(play->head->y, 0);
  EXPECT_EQ(play->head->find("score")->y, 60);
  waitMs(600);
  EXPECT_NEAR(play->animalMc->x, 800, 1);
}

TEST_F(CareActionsTest, ShapesComeOneAtATimeFirstAndUpToFiveFromFortyTwoSeconds) {
  auto scene = standing(0);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_PLAY);
  auto play = live<AlineAnimalHippoPlay>();
  ASSERT_NE(play, nullptr);
  int most = 0;
  auto watch = [&](double ms) {
    // Each call measures its own window, so the highest count of an earlier stretch does not carry
    // over.
    most = 0;
    for (double t = 0; t < ms; t += 10) {
      waitMs(10);
      most = std::max(most, play->game->cnt);
      // A failed ASSERT inside a lambda leaves only the lambda; the test itself goes on to the
      // next statement.
      ASSERT_EQ(play->game->cnt, int(play->game->numChildren()) - 1);  // shapes and the catcher
    }
  };
  watch(5900);
  EXPECT_EQ(most, 1);
  waitMs(42000 - 5900);
  watch(12000);
  EXPECT_EQ(most, Game1::MAX_SHAPES);
  // Watching ends at 42 + 12 + 60 = 114 s, short of the two minutes after which the game closes
  // itself.
  watch(60000);
  EXPECT_EQ(most, Game1::MAX_SHAPES);
}

TEST_F(CareActionsTest, DifficultyRisesEveryTwelveSeconds) {
  // The first argument counts steps out of the second. With 100 steps in 120 s a step is 1.2 s, so
  // step 5 is 6 s and step 35 is 42 s. The results fit step / 10 rounded with halves going up: 0.4
  // gives 0, 0.5 gives 1, 3.5 gives 4.
  EXPECT_EQ(Game1::difficultyAt(0, 100), 0);
  EXPECT_EQ(Game1::difficultyAt(4, 100), 0);  // the first 6 s
  EXPECT_EQ(Game1::difficultyAt(5, 100), 1);
  EXPECT_EQ(Game1::difficultyAt(35, 100), 4);  // 42 s
  EXPECT_EQ(Game1::difficultyAt(100, 100), 10);
}

// A game with its catcher at the centre of the bottom edge, and one shape.
class ShapeTest : public CareActionsTest {
 protected:
  ShapeTest() {
    startWith(0);
    // The callback gets true for food eaten and false for a knock. It refers to this fixture's
    // counters, so the destructor tears the game down while they still exist.
    game = std::make_shared<Game1>([this](bool good) { (good ? eaten : knocked)++; });
    stage->addChild(game);
    game->gameAnimalPseudo->x = 800;
  }
  ~ShapeTest() override { game::tearDown(game); }
  // Places a shape just above the catcher's level, falling slowly. It is entered in arFugers, in
  // the child list and in cnt together, because the tests expect all three to shrink when it goes.
  // Its kind, position and speed are set last, replacing whatever construction chose, so the
  // outcome of a loop is fixed.
  std::shared_ptr<Game1Fugure> drop(bool food, double x) {
    auto shape =
        std::make_shared<Game1Fugure>(*game, 0, game->arFugers.size(), game->gameAnimalPseudo);
    game->arFugers.push_back(shape);
    game->addChild(shape);
    ++game->cnt;
    shape->food = food;
    shape->x = shape->pointX = x;
    shape->y = 850;
    shape->yv = 5;
    shape->ya = 0;
    return shape;
  }
  std::shared_ptr<Game1> game;
  int eaten = 0, knocked = 0;
};

TEST_F(ShapeTest, FoodIsCaughtOnceAndGoes) {
  // The returned pointer lasts until the end of the statement, which keeps the shape alive through
  // toLoop even though the game lets go of it there.
  drop(true, 800)->toLoop();
  EXPECT_EQ(eaten, 1);
  EXPECT_EQ(game->cnt, 0);
  EXPECT_TRUE(game->arFugers.empty());
  EXPECT_EQ(game->numChildren(), 1u);  // the catcher
}

TEST_F(ShapeTest, NonFoodIsKnockedAwayToTheSideItWasTouchedOnAndCountsOnce) {
  // The catcher stands at x 800, so the shapes touch it 80 to the right and 80 to the left and
  // must be thrown outwards.
  auto right = drop(false, 880);
  auto left = drop(false, 720);
  right->toLoop();
  left->toLoop();
  EXPECT_EQ(knocked, 2);
  EXPECT_GE(right->xv, 15);
  EXPECT_LE(left->xv, -15);
  EXPECT_EQ(right->yv, -10);  // it flies back up
  for (int i = 0; i < 5; ++i) {
    right->toLoop();
    left->toLoop();
  }
  EXPECT_EQ(knocked, 2);
  EXPECT_EQ(game->cnt, 2);  // alive until they leave the screen
  for (int i = 0; i < 100 && game->cnt > 0; ++i) {
    right->toLoop();
    if (game->cnt > 0) left->toLoop();
  }
  EXPECT_EQ(game->cnt, 0);
  EXPECT_EQ(eaten, 0);
}

TEST_F(ShapeTest, ShapeBelowTheScreenGoesUncounted) {
  auto shape = drop(true, 200);  // far from the catcher
  shape->y = 1000;
  shape->toLoop();
  EXPECT_EQ(eaten, 0);
  EXPECT_EQ(game->cnt, 0);
}

TEST_F(CareActionsTest, NewRecordShowsOnTheBestLineAtOnceAndScoreNeverGoesBelowNought) {
  auto scene = standing(0);
  model().writeGameMax(6);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_PLAY);
  auto play = live<AlineAnimalHippoPlay>();
  auto best = play->head->findAs<engine::TextField>("maxTxt");
  EXPECT_EQ(best->text(), "Meilleur score: 6");
  // A miss at score 0 leaves the score at 0, so the seven catches that follow count from there.
  play->toEat(false);
  EXPECT_EQ(play->score, 0);
  EXPECT_EQ(played(PomvaleSound::ANIMAL_BANG), 1);
  for (int i = 0; i < 6; ++i) play->toEat(true);
  // Six catches only equal the record, and the line keeps its text; the seventh beats it, which
  // updates both the line and the stored best.
  EXPECT_EQ(best->text(), "Meilleur score: 6");
  play->toEat(true);
  EXPECT_EQ(play->score, 7);
  EXPECT_EQ(best->text(), "Meilleur score: 7");
  EXPECT_EQ(model().gameMax(), 7);
  EXPECT_EQ(play->head->findAs<engine::TextField>("score.txt")->text(), "7");
  EXPECT_EQ(played(PomvaleSound::ANIMAL_EAT_GOOD), 7);
}

TEST_F(CareActionsTest, CloseButtonAtOnceStillBooksThePlayAndKeepsWhatTheButtonPaid) {
  auto scene = standing(0);
  current().CLEAN_BAR_VOLUME(80);
  menu()->bottWasClick(game::ActionMenu::PLAY);
  // Read after the press, because the press itself pays coins and stars. Closing the game must
  // neither take them back nor pay again.
  const auto coins = current().COIN_BAR_VOLUME();
  const auto stars = current().EXPERIENCE_BAR_VOLUME();
  ticks(1);
  auto play = live<AlineAnimalHippoPlay>();
  ASSERT_NE(play, nullptr);
  // A separate copy of the pointer: the play figure clears its own when closed, and the second
  // click below still needs the button.
  auto close = play->tempBottStopGame;
  click(close);
  // Booking a play costs 25 of cleanliness, so 80 becomes 55.
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 55u);
  EXPECT_EQ(current().COIN_BAR_VOLUME(), coins);
  EXPECT_EQ(current().EXPERIENCE_BAR_VOLUME(), stars);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_USIAL);
  EXPECT_EQ(play->tempBottStopGame, nullptr);  // a second tap books nothing
  click(close);
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 55u);
  EXPECT_TRUE(menu()->visible);
  waitMs(700);
  EXPECT_EQ(live<AlineAnimalHippoPlay>(), nullptr);
  EXPECT_NE(figure(), nullptr);
}

TEST_F(CareActionsTest, WholeGameEndsAfterTwoMinutesAndBooksThePlay) {
  auto scene = standing(0);
  current().CLEAN_BAR_VOLUME(20);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_PLAY);
  waitMs(119900);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_PLAY);
  waitMs(200);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_USIAL);
  // Starting from 20, the cost of 25 stops at 0; the stored value does not go negative or wrap.
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 0u);
}

TEST_F(CareActionsTest, SleepDuringTheGameStopsItWithoutBookingThePlay) {
  auto scene = standing(0);
  current().CLEAN_BAR_VOLUME(80);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_PLAY);
  auto play = live<AlineAnimalHippoPlay>();
  waitMs(3000);
  toPose(*scene, AloneAnimal::ANIMAL_POSE_SLEEP);
  EXPECT_EQ(play->timerPlay, nullptr);
  EXPECT_EQ(play->game, nullptr);
  // Longer than a whole game. A timer left running would have booked the play, lowering
  // cleanliness from 80, and woken the animal.
  waitMs(130000);
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 80u);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_SLEEP);
  EXPECT_NE(live<AlineAnimalHippoSleep>(), nullptr);
  EXPECT_TRUE(menu()->visible);
}

TEST_F(CareActionsTest, EveryActionComesAndGoesLeavingNothingRunning) {
  auto scene = standing(0);
  test::expectRoundTripsLeaveNothing(
      ctx,
      [&] {
        // Ends in the usual pose, so every round starts from the same state. Two seconds is less
        // than healing or a game lasts, so both are cut short by the next request.
        for (const char* pose : {AloneAnimal::ANIMAL_POSE_SLEEP, AloneAnimal::ANIMAL_POSE_SICK,
                                 AloneAnimal::ANIMAL_POSE_PLAY, AloneAnimal::ANIMAL_POSE_USIAL}) {
          toPose(*scene, pose);
          waitMs(2000);
        }
      },
      3);
}

}  // namespace
