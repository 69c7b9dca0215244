/*
 * Follows the shower figure from its slide into the scene to the moment it books a clean animal,
 * or until another pose cuts it short. The fixture supplies small art and opens the care scene;
 * showerFor then sets the shower pose and returns the figure built for it. After the entrance the
 * water runs, dirt fades by random steps, bubbles rise and the brush follows the pointer. Tests
 * that compare two showers seed the random source before building each one. The last test runs the
 * bubble layer alone, without a figure.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "care_scene_test_support.h"
#include "game/SensorsContract.h"
#include "game/veiw/AlineAnimalHippoShower.h"
#include "game/veiw/AlineAnimalHippoShowerBrush.h"
#include "game/veiw/TargetBubbleAlone.h"
#include "game/veiw/TargetBubbles.h"

namespace {

using game::AlineAnimalHippoShower;
using game::AloneAnimal;
using game::TargetBubbles;

// The height of the pointer in the brush area chooses one of these frames, so the brush test works
// out its expected frames from this number.
constexpr int kBrushFrames = 4;

// The care scene with shower clips for all six animals (one rig: a body, the
// head, the three brushes with four heights) and a bubble of three variants.
class ShowerTest : public test::CareSceneTest {
 protected:
  ShowerTest() {
    std::string clips;
    // Frame 1 is the still figure of the entrance and frames 2 to 6 are the washing, which lets a
    // test tell the two apart by the frame number.
    for (const char* symbol : AlineAnimalHippoShower::SHOWER_CLIPS)
      clips += std::string(R"svg(<g data-symbol=")svg") + symbol + R"svg(" data-autoplay="false">
        <g data-name="body"><g data-name="ins"><circle r="150" fill="#a7c"/></g></g>
        <g data-name="head" data-instance="head" transform="translate(0 -200)"/>
        <g data-frame="1"><circle r="1"/></g><g data-frame="2-6"><circle r="2"/></g>
        <use data-name="brush1" href="#brushIdle"/>
        <use data-name="brush2" href="#brushTrack"/><use data-name="brush3" href="#brushTrack"/></g>)svg";
    // The track does not play by itself, so the frame it shows is the one the brush code chose.
    std::string track;
    for (int f = 1; f <= kBrushFrames; ++f)
      track += "<g data-frame=\"" + std::to_string(f) + "\"><circle r=\"" + std::to_string(f) +
               "\"/></g>";
    art.addDocument("shower.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg">
      <g id="brushIdle" data-symbol="brushIdle"><circle r="20"/></g>
      <g id="brushTrack" data-symbol="brushTrack" data-autoplay="false">)svg" +
                                      track + R"svg(</g>
      <g data-symbol="hippoShowerBubles" data-autoplay="false">
        <g data-frame="1"><circle r="30"/></g><g data-frame="2"><circle r="31"/></g>
        <g data-frame="3"><circle r="32"/></g></g>)svg" +
                                      clips + "</svg>");
    sounds.addSound("shower", 900);
  }

  // The animal standing in its scene, as dirty as `clean` says, then the
  // shower button's pose.
  std::shared_ptr<AlineAnimalHippoShower> showerFor(std::uint32_t animal, std::uint32_t clean) {
    startWith(animal);
    // The bar is set before the scene opens, so the scene and the shower both start from this
    // value.
    current().CLEAN_BAR_VOLUME(clean);
    scene_ = openScene();
    untilStanding();
    // The pose is stored first, then the scene is told to take it up, and the tick lets it build
    // the figure. Without the tick the old figure would still be returned.
    model().AMINAL_CURRENT_POZE = AloneAnimal::ANIMAL_POSE_SNOWER;
    scene_->toNewPoze();
    ticks(1);
    return shower();
  }
  // Null when the current figure is of another kind, as before the shower pose or after leaving
  // it.
  std::shared_ptr<AlineAnimalHippoShower> shower() {
    return std::dynamic_pointer_cast<AlineAnimalHippoShower>(figure());
  }
  // Past the entrance: the water runs.
  void untilWashing() { waitMs(AlineAnimalHippoShower::ENTRANCE_TIME * 1000 + 20); }
  // Time until the shower books itself, by 100 ms steps; -1 if it never does.
  double msUntilBooked(const std::shared_ptr<AlineAnimalHippoShower>& s, double limitMs = 10000) {
    // Looks before it waits, so a shower already booked gives 0. Results are multiples of 100 ms.
    for (double t = 0; t <= limitMs; t += 100) {
      if (s->booked()) return t;
      waitMs(100);
    }
    return -1;
  }
  // The pointer calls take stage coordinates, while the tests think in coordinates of the brush
  // area.
  engine::Point stagePoint(const std::shared_ptr<engine::Node>& node, double x, double y) {
    return node->localToGlobal({x, y});
  }
  // Asks the live figure on each call, so it may be used only while the shower is the current
  // pose.
  std::shared_ptr<engine::Clip> brushClip(int n) {
    return shower()->animalMc->findAs<engine::Clip>("brush" + std::to_string(n));
  }
  double brushAlpha(int n) { return brushClip(n)->alpha; }

  std::shared_ptr<game::GameBody> scene_;
};

// --- entrance and washing, for every animal ---

struct ShowerClip {
  // What one animal's shower must show; the number is the one passed to startWith.
  std::uint32_t animal;
  const char* clip;
  double scale;
};

// GoogleTest finds this function by the type of its argument and prints the clip name when a case
// fails.
void PrintTo(const ShowerClip& c, std::ostream* os) {
  *os << c.clip;
}

// Keeps the tests that run once per animal apart from those of ShowerTest, which run once.
class ShowerClipTest : public ShowerTest, public ::testing::WithParamInterface<ShowerClip> {};

TEST_P(ShowerClipTest, SlidesInBlurredThenWashesWithBubblesAndTheBrushArea) {
  const ShowerClip& c = GetParam();
  auto s = showerFor(c.animal, 50);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clipSymbol(), c.clip);
  EXPECT_DOUBLE_EQ(s->animalMc->scaleX, c.scale);
  EXPECT_EQ(s->animalMc->y, 801);
  EXPECT_EQ(s->animalMc->currentFrame(), 1);
  EXPECT_FALSE(s->animalMc->playing());
  // No bubbles may exist before the water runs.
  EXPECT_EQ(s->bubles, nullptr);

  waitMs(100);  // on its way: blurred by how far it moved
  EXPECT_LT(s->animalMc->x, 1600);
  ASSERT_EQ(s->animalMc->filters.size(), 1u);
  // Gives null if the filter is of another kind, hence the check before its fields are read.
  const auto* blur = std::get_if<engine::BlurFilter>(&s->animalMc->filters[0]);
  ASSERT_NE(blur, nullptr);
  EXPECT_GT(blur->blurX, 0);
  // The figure moves only sideways, so it is blurred only sideways.
  EXPECT_EQ(blur->blurY, 0);
  EXPECT_EQ(blur->quality, 10);
  EXPECT_FALSE(s->washing());

  // 520 ms after the start the slide must be over, with the blur gone and the clip playing.
  waitMs(420);
  EXPECT_EQ(s->animalMc->x, 800);
  EXPECT_TRUE(s->animalMc->filters.empty());
  EXPECT_TRUE(s->animalMc->playing());
  EXPECT_GE(s->animalMc->currentFrame(), 2);
  EXPECT_TRUE(s->washing());
  ASSERT_NE(s->bubles, nullptr);
  EXPECT_EQ(s->bubles->x, 800);
  EXPECT_EQ(s->bubles->y, 801);
  EXPECT_GE(s->bubles->arBalls.size(), 15u);
  ASSERT_NE(s->brushBott, nullptr);
  const engine::Rect area = s->brushBott->bounds(nullptr);
  // The area reaches from 586 to 1030 across and from 289 to 812 down.
  EXPECT_DOUBLE_EQ(area.x, 586);
  EXPECT_DOUBLE_EQ(area.y, 289);
  EXPECT_DOUBLE_EQ(area.width, 444);
  EXPECT_DOUBLE_EQ(area.height, 523);
  // back() needs at least one entry, so the test stops here if nothing has played.
  ASSERT_FALSE(sounds.plays().empty());
  EXPECT_EQ(sounds.plays().back().symbol, "shower");
}

INSTANTIATE_TEST_SUITE_P(
    SixAnimals, ShowerClipTest,
    ::testing::Values(ShowerClip{0, "hippoShowerMc", 1}, ShowerClip{1, "madmaShowerMc", 0.7},
                      ShowerClip{2, "naryShowerMc", 1}, ShowerClip{3, "girafeShowerMc", 0.6},
                      ShowerClip{4, "gazelleShowerMc", 0.6}, ShowerClip{5, "lionShowerMc", 1}));

TEST_F(ShowerTest, DirtWashesOffTickByTickAndTheUnbrushedShowerBooksItselfOnce) {
  auto s = showerFor(0, 30);
  untilWashing();
  const auto body = s->animalMc->find("body.ins");
  // The amounts for red, green and blue are drawn separately, each from 80 to 160.
  std::array<int, 3> before{s->dirtyR, s->dirtyG, s->dirtyB};
  for (int d : before) {
    EXPECT_GE(d, 80);
    EXPECT_LE(d, 160);
  }
  // Dirt is shown by taking colour away: an amount of 120 is an offset of -120. The sign is turned
  // here to compare the two directly.
  auto shownDirt = [&] {
    return std::array<double, 3>{-body->colorTransform.redOffset, -body->colorTransform.greenOffset,
                                 -body->colorTransform.blueOffset};
  };
  EXPECT_EQ(shownDirt(),
            (std::array<double, 3>{double(before[0]), double(before[1]), double(before[2])}));
  // The whole figure is not tinted in this pose: only the body is.
  EXPECT_EQ(s->animalMc->colorTransform.redOffset, 0);

  int ticksSeen = 0;
  // The limit of 200 rounds makes a shower that never ends fail instead of hanging.
  while (s->washing() && ticksSeen < 200) {
    waitMs(100);
    ++ticksSeen;
    const std::array<int, 3> now{s->dirtyR, s->dirtyG, s->dirtyB};
    for (int i = 0; i < 3; ++i) {
      EXPECT_LE(now[i], before[i]);
      // One step takes 0 to 5 from each colour and stops at zero: 83 may become 78 to 83, and 3
      // may become 0.
      EXPECT_GE(now[i], std::max(0, before[i] - 5));
      EXPECT_EQ(shownDirt()[i], now[i]);
    }
    before = now;
    if (s->washing()) {
      // The bar does not creep up with the washing; it stays at 30 and jumps to 100 when the
      // shower books.
      EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 30u);
    }
  }
  // 80 to 160 at 2.5 a tick on average: a few seconds.
  EXPECT_GE(ticksSeen, 16);
  EXPECT_LE(ticksSeen, 100);
  EXPECT_TRUE(s->booked());
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 100u);
  EXPECT_EQ(model().AMINAL_CURRENT_POZE, AloneAnimal::ANIMAL_POSE_USIAL);
  // Gives the gauge time to reach its new value and the usual figure time to take the shower's
  // place.
  waitMs(1000);
  EXPECT_EQ(gauge(game::SensorsContract::SENSOR_CLEAN).volume, 100);
  EXPECT_EQ(figure()->clipSymbol(), "hippo_poseUsial");
  EXPECT_EQ(s->bubles, nullptr);  // the shower figure has gone with its bubbles
  EXPECT_EQ(s->animalMc, nullptr);
}

TEST_F(ShowerTest, AFilthyAndANearlyCleanAnimalGetTheSameDirtAndTheSameLength) {
  auto run = [this](std::uint32_t clean) {
    // Seeded before the figure is built, so both runs draw the same dirt and the same steps.
    ctx.random().reseed(42);
    auto s = showerFor(0, clean);
    untilWashing();
    const std::array<int, 3> dirt{s->dirtyR, s->dirtyG, s->dirtyB};
    const double ms = msUntilBooked(s);
    // The model, the stage and the fixture each hold the scene, so all three let go before the
    // next run builds another.
    model().gameBody.reset();
    if (scene_) stage->removeChild(scene_.get());
    scene_.reset();
    return std::pair{dirt, ms};
  };
  const auto filthy = run(0);
  const auto nearlyClean = run(79);
  EXPECT_EQ(filthy.first, nearlyClean.first);
  // Rules out -1, the result of a shower that never booked; two of those would be equal as well.
  EXPECT_GT(filthy.second, 0);
  EXPECT_EQ(filthy.second, nearlyClean.second);
}

// --- the brush ---

TEST_F(ShowerTest, BrushShowsTheHalfAndHeightItScrubsAndRestsWhenReleasedOrLeft) {
  auto s = showerFor(0, 40);
  untilWashing();
  waitMs(400);
  EXPECT_EQ(brushAlpha(1), 1);
  EXPECT_EQ(brushAlpha(2), 0);
  EXPECT_EQ(brushAlpha(3), 0);
  const auto area = s->brushBott;
  const double w = 444, h = 523;

  // Left half, at the very top: brush3 on its first frame.
  stage->pointerMove(stagePoint(area, 50, 1));
  // The area is 444 wide, so 50 lies left of its middle at 222.
  stage->pointerDown(stagePoint(area, 50, 1));
  // The brushes fade into each other, so their opacity is read only after the fade.
  waitMs(250);
  EXPECT_EQ(brushAlpha(1), 0);
  EXPECT_EQ(brushAlpha(3), 1);
  EXPECT_EQ(brushAlpha(2), 0);
  EXPECT_EQ(brushClip(3)->currentFrame(), 1);
  EXPECT_EQ(s->brush->activeBrush(), 3);

  // Over to the right half, near the bottom (the menu covers the very bottom):
  // brush2 on its last frame.
  stage->pointerMove(stagePoint(area, w - 20, h - 120));
  // At 424 across and 403 down, the pointer is in the right half and in the last of four bands,
  // which starts at 392.25.
  waitMs(250);
  EXPECT_EQ(brushAlpha(2), 1);
  EXPECT_EQ(brushAlpha(3), 0);
  EXPECT_EQ(brushClip(2)->currentFrame(), kBrushFrames);
  // Halfway down: the frame of that height.
  stage->pointerMove(stagePoint(area, w - 20, h / 2 + 1));
  // Read without waiting, because the frame must follow the pointer at once. A height of 262.5 is
  // just past the middle, in the third band.
  EXPECT_EQ(brushClip(2)->currentFrame(), kBrushFrames / 2 + 1);

  stage->pointerUp(stagePoint(area, w - 20, h / 2 + 1));
  waitMs(350);
  EXPECT_EQ(brushAlpha(1), 1);
  EXPECT_EQ(brushAlpha(2), 0);
  EXPECT_FALSE(s->brush->scrubbing());

  // Moving without a press does nothing; a press again, then leaving the area.
  stage->pointerMove(stagePoint(area, 30, h - 120));
  waitMs(250);
  EXPECT_EQ(brushAlpha(3), 0);
  stage->pointerDown(stagePoint(area, 30, h - 120));
  waitMs(250);
  EXPECT_EQ(brushAlpha(3), 1);
  EXPECT_EQ(brushClip(3)->currentFrame(), kBrushFrames);
  // 40 below the lower edge with the button still down: leaving the area is enough to put the
  // brush to rest.
  stage->pointerMove(stagePoint(area, 30, h + 40));
  waitMs(350);
  EXPECT_EQ(brushAlpha(1), 1);
  EXPECT_EQ(brushAlpha(3), 0);
  // Ends the press, which was still held outside the area.
  stage->pointerUp(stagePoint(area, 30, h + 40));
}

TEST_F(ShowerTest, ScrubbingDoesNotSpeedUpTheWashing) {
  auto lengthWith = [this](bool scrub) {
    ctx.random().reseed(9);
    auto s = showerFor(2, 40);
    untilWashing();
    const auto area = s->brushBott;
    if (scrub) stage->pointerDown(stagePoint(area, 100, 100));
    double ms = 0;
    for (; !s->booked() && ms < 10000; ms += 100) {
      // Moves through 100, 200 and 300 across, so it keeps changing between the halves. Down it
      // goes from 100 to less than 350 within the ten seconds, so it never leaves the area.
      if (scrub) stage->pointerMove(stagePoint(area, 100 + std::fmod(ms, 300), 100 + ms / 40));
      waitMs(100);
    }
    if (scrub) stage->pointerUp(stagePoint(area, 100, 100));
    model().gameBody.reset();
    stage->removeChild(scene_.get());
    scene_.reset();
    return ms;
  };
  // The brush draws nothing from the game's random source, so both showers replay alike.
  EXPECT_EQ(lengthWith(true), lengthWith(false));
}

// --- leaving early and the bubbles ---

TEST_F(ShowerTest, PoseChangeDuringWashingBooksNothingAndLeavesNothingRunning) {
  auto s = showerFor(3, 20);
  untilWashing();
  waitMs(1000);
  ASSERT_TRUE(s->washing());
  // Makes sure there are bubbles to remove, or the zero expected later would prove nothing.
  const std::size_t bubblesBefore = s->bubles->numChildren();
  EXPECT_GT(bubblesBefore, 0u);
  // Keeps the layer alive after the figure drops it, so its children can still be counted.
  auto bubbles = s->bubles;
  model().AMINAL_CURRENT_POZE = AloneAnimal::ANIMAL_POSE_SLEEP;
  scene_->toNewPoze();
  ticks(1);
  EXPECT_NE(figure(), s);
  EXPECT_FALSE(s->washing());
  EXPECT_EQ(s->bubles, nullptr);
  EXPECT_EQ(s->brush, nullptr);
  EXPECT_EQ(bubbles->numChildren(), 0u);
  EXPECT_FALSE(bubbles->spawning());
  // As long as the limit other tests give a whole shower, so a timer left running would have
  // booked by now.
  waitMs(10000);
  EXPECT_FALSE(s->booked());
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 20u);
  EXPECT_EQ(bubbles->numChildren(), 0u);
}

TEST_F(ShowerTest, PoseChangeDuringTheEntranceNeverStartsTheWater) {
  auto s = showerFor(4, 20);
  waitMs(200);
  // The figure may give up its clip when it goes; this keeps the clip for the checks below.
  const auto clip = s->animalMc;
  model().AMINAL_CURRENT_POZE = AloneAnimal::ANIMAL_POSE_SLEEP;
  scene_->toNewPoze();
  ticks(1);
  EXPECT_NE(figure(), s);
  EXPECT_TRUE(clip->filters.empty());
  const double stoppedAt = clip->x;
  // Shows that the slide was cut off on its way, not after it had arrived at 800.
  EXPECT_NE(stoppedAt, 800);
  waitMs(10000);
  EXPECT_EQ(s->bubles, nullptr);
  EXPECT_FALSE(s->washing());
  EXPECT_FALSE(s->booked());
  EXPECT_EQ(current().CLEAN_BAR_VOLUME(), 20u);
  EXPECT_EQ(clip->x, stoppedAt);  // the slide stopped with the figure
}

TEST_F(ShowerTest, ShowersComeAndGoWithoutLeavingAnythingBehind) {
  startWith(1);
  current().CLEAN_BAR_VOLUME(10);
  scene_ = openScene();
  untilStanding();
  // The scene stays open throughout, so only what one shower adds and leaves is compared.
  test::expectRoundTripsLeaveNothing(ctx, [this] {
    model().AMINAL_CURRENT_POZE = AloneAnimal::ANIMAL_POSE_SNOWER;
    scene_->toNewPoze();
    ticks(1);
    waitMs(900);  // washing, with bubbles and the brush, pressed
    stage->pointerDown(stagePoint(shower()->brushBott, 300, 200));
    stage->pointerUp(stagePoint(shower()->brushBott, 300, 200));
    model().AMINAL_CURRENT_POZE = AloneAnimal::ANIMAL_POSE_USIAL;
    scene_->toNewPoze();
    ticks(1);
    // Lets the change back to the usual pose run its course before the round trip ends.
    waitMs(2500);
  });
}

TEST_F(ShowerTest, BubblesRiseSwayingAndGoOnceTheyHaveRisenOut) {
  startWith(0);
  auto layer = std::make_shared<TargetBubbles>();
  stage->addChild(layer);
  layer->addNewTargetBall(0, 0, false);
  ASSERT_EQ(layer->arBalls.size(), 1u);
  auto ball = layer->arBalls[0];
  EXPECT_GE(ball->speedY, -6);
  // A negative speed is upward, and no bubble may hang still.
  EXPECT_LT(ball->speedY, -1);
  EXPECT_GE(ball->k, 100u);
  EXPECT_LE(ball->k, 120u);
  EXPECT_GT(ball->kv, 0.95);
  EXPECT_LE(ball->kv, 1);
  EXPECT_GE(ball->x, -50);
  EXPECT_LE(ball->x, 50);
  EXPECT_EQ(ball->x, std::trunc(ball->x));
  EXPECT_LE(std::abs(ball->pointX - ball->x), 100);
  EXPECT_GE(ball->scaleX, 0.2);
  EXPECT_LT(ball->scaleX, 0.7);
  EXPECT_GE(ball->alpha, 0.5);

  // One tick by hand: the spring pulls toward pointX, damped.
  const double x0 = ball->x, y0 = ball->y, vx = (0 + (ball->pointX - x0) / ball->k) * ball->kv;
  ticks(1);
  EXPECT_DOUBLE_EQ(ball->vx, vx);
  EXPECT_DOUBLE_EQ(ball->x, x0 + vx);
  EXPECT_DOUBLE_EQ(ball->y, y0 + ball->speedY);

  // A bubble is out once it has risen to -300. From y = 0 at a speed of -4 that takes 75 ticks,
  // and 2 are added as a margin.
  const int ticksToRiseOut = static_cast<int>(std::ceil((300 + y0) / -ball->speedY)) + 2;
  ticks(ticksToRiseOut);
  // The slot stays in the list as null, so code that walks arBalls must expect empty entries.
  EXPECT_EQ(layer->arBalls[0], nullptr);
  EXPECT_EQ(ball->mc, nullptr);
  EXPECT_EQ(ball->parent(), nullptr);
  EXPECT_GT(layer->arBalls.size(), 1u);  // spawning goes on

  layer->toDelete();
  EXPECT_TRUE(layer->arBalls.empty());
  EXPECT_EQ(layer->numChildren(), 0u);
  // Counted after the layer has stopped; if spawning still ran, the ten ticks below would change
  // the children or the counts.
  const engine::LiveCounts after = ctx.liveCounts();
  ticks(10);
  EXPECT_EQ(layer->numChildren(), 0u);
  EXPECT_EQ(ctx.liveCounts(), after);
  stage->removeChild(layer.get());
}

}  // namespace
