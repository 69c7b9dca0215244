#include <gtest/gtest.h>

#include <map>

#include "game/PomvaleSound.h"
#include "game/ScreenBase.h"
#include "game/veiw/Screens/FirstScreenMain.h"
#include "game/veiw/Screens/VideoPlayer.h"
#include "game/veiw/Screens/VideoPlayerScreen.h"
#include "screens_test_support.h"

using game::FirstScreenMain;

namespace {

class FirstScreenTest : public test::ScreensTest {
 protected:
  FirstScreenMain& screen() { return *model().firstScreen; }
};

TEST(FirstScreenBarTest, StepsAreWholeNumbersFromOneToElevenWithHalfChanceEnds) {
  const std::pair<double, double> cases[] = {{0, 1},       {0.0499, 1}, {0.05, 2},
                                             {0.149, 2},   {0.15, 3},   {0.5, 6},
                                             {0.9499, 10}, {0.95, 11},  {0.9999, 11}};
  for (auto [random, step] : cases) EXPECT_EQ(FirstScreenMain::barStep(random), step) << random;
}

TEST_F(FirstScreenTest, TheTitlePlaysInOrderThenTheStartButtonReportsOnce) {
  startGame();
  ASSERT_TRUE(model().firstScreen);
  EXPECT_DOUBLE_EQ(screen().background()->alpha, 0);
  waitMs(1000);
  EXPECT_GT(screen().background()->alpha, 0.5);  // circ ease-out: most of the way
  EXPECT_FALSE(screen().progress());
  waitMs(1000);
  ASSERT_TRUE(screen().progress());  // the background is in: the parts arrive
  EXPECT_EQ(screen().progress()->find("bar")->x, FirstScreenMain::kBarStart);
  EXPECT_NEAR(screen().background()->scaleY, 3, 1e-9);  // three canvas heights
  EXPECT_EQ(screen().layer(1)->y, 901);
  EXPECT_EQ(model().sound->music().playing(), true);

  // Logo in (0.8 s), its second part (0.2 s), then the bar fades in (1 s).
  waitMs(2000 + 50);
  EXPECT_NEAR(screen().layer(1)->y, 901 - 300, 1e-9);
  EXPECT_NEAR(screen().logoTop()->y, 0, 1e-9);
  auto bar = screen().progress()->find("bar");
  int frames = 0;
  double last = bar->x;
  while (bar->x < 0 && frames < 200) {
    ctx.clock().advanceToNextFrame();
    ++frames;
    const double step = bar->x - last;
    if (bar->x < 0) {
      EXPECT_TRUE(step >= 1 && step <= 11 && step == std::floor(step)) << step;
    }
    last = bar->x;
  }
  EXPECT_EQ(bar->x, 0);
  EXPECT_GE(frames, 66);                                // 720 units at 11 at most per frame
  EXPECT_NEAR(screen().background()->scaleY, 1, 1e-9);  // back to one canvas height

  waitMs(1000);  // the bar fades out; the start button starts fading in
  ASSERT_TRUE(screen().startButton());
  click(screen().startButton());  // not yet: it takes input once shown
  waitMs(1000);
  click(screen().startButton());
  EXPECT_FALSE(screen().takesInput());
  waitMs(1000);
  EXPECT_TRUE(screen().takesInput());
  EXPECT_NEAR(screen().layer(3)->y, 901, 1e-9);  // the landscape has sunk again

  auto top = screen().logoTop();
  EXPECT_EQ(clickSounds(), 0);  // presses before it was shown made no sound
  click(screen().startButton());
  click(screen().startButton());
  EXPECT_EQ(clickSounds(), 2);
  waitMs(400);
  EXPECT_TRUE(model().firstScreen);  // the logo's top is still leaving
  waitMs(200);
  EXPECT_FALSE(model().firstScreen);
  EXPECT_LT(top->y, 0);
  ASSERT_TRUE(model().videoScreen);
  EXPECT_EQ(model().videoScreen->parent(), static_cast<engine::Node*>(model().screenBase.get()));
}

TEST_F(FirstScreenTest, VideoScreenWithoutTheFileLeavesByTheClosingArea) {
  startGame();
  entry->screenReady(game::PomvaleModel::FIRST_SCREEN);
  auto video = model().videoScreen;
  ASSERT_TRUE(video);
  EXPECT_EQ(video->playBotton()->x, 800);
  EXPECT_EQ(video->playBotton()->y, 451);
  click(video->playBotton());
  EXPECT_EQ(clickSounds(), 0);  // the play button is not one of the clicking buttons
  ASSERT_TRUE(video->video());
  EXPECT_FALSE(video->video()->hasVideo());  // no video service here: nothing shows
  const auto area = video->video()->vid();
  EXPECT_NEAR(area->scaleX, 901.0 / 240, 1e-12);
  EXPECT_EQ(area->x, 199);
  EXPECT_EQ(area->y, 0);
  ASSERT_TRUE(video->bigButton());
  EXPECT_EQ(video->bigButton()->bounds(nullptr), (engine::Rect{0, 0, 800, 450.5}));
  EXPECT_DOUBLE_EQ(video->bigButton()->alpha, 0.3);
  waitMs(60000);
  EXPECT_TRUE(model().videoScreen);  // never ends by itself
  click(video->bigButton());
  EXPECT_FALSE(model().videoScreen);
}

TEST_F(FirstScreenTest, DebugLinesGoIntoTheHiddenTextField) {
  startGame();
  entry->addTxt("un");
  entry->printData({{"a", 1}, {"b", "deux"}});
  EXPECT_EQ(entry->debugText(), "\nun\nprintData {\"a\":1,\"b\":\"deux\"}\n  a:1\n  b:deux");
  entry->cleartxt();
  EXPECT_EQ(entry->debugText(), "");
}

}  // namespace
