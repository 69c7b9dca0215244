#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/assets/asset_test_support.h"
#include "engine/display/clip.h"
#include "engine/display/text_field.h"
#include "support/engine_fixture.h"

using engine::Clip;
using engine::NodePtr;
using engine::Rect;

namespace {

// What the first screen, the clock and the debug panel drive in their art.
struct Driven {
  const char* symbol;
  std::vector<std::string> children;
};

void PrintTo(const Driven& d, std::ostream* os) {
  *os << d.symbol;
}

const Driven kDriven[] = {
    {"mainFonFirstPageMC", {}},
    {"mainFonFirstPage01", {}},
    {"mainFonFirstPage02", {}},
    {"mainFonFirstPage03", {}},
    {"PomvaleLogo1", {}},
    {"PomvaleLogo2", {}},
    {"PomvaleLogo3", {}},
    {"fisrtScreenProgressBarMc", {"bar"}},
    {"StartBottTempMC", {}},
    {"videoPlayStartBottMc", {}},
    {"gameTimerMc", {"txt1", "txt2", "txt3", "points", "resetBott", "upBott"}},
    {"resetAskPanelMc", {"noBott", "yesBott"}},
    {"test_mc_mc", {"txt"}},
};

const char* const kOwnFiles[] = {"screens/first_screen.svg", "screens/logo.svg",
                                 "screens/buttons.svg",      "ui/game_timer.svg",
                                 "ui/reset_ask.svg",         "ui/debug.svg"};

std::unique_ptr<engine::AssetLibrary> gArt;

class ScreensArt : public test::EngineTest {
 protected:
  static void SetUpTestSuite() { gArt = std::make_unique<engine::AssetLibrary>(POMVALE_ART_DIR); }
  static void TearDownTestSuite() { gArt.reset(); }

  static std::shared_ptr<Clip> clip(const char* symbol) {
    auto c = gArt->createClip(symbol);
    c->stop();
    return c;
  }
  static Rect box(const std::shared_ptr<Clip>& c) { return c->bounds(c.get()); }
  // Whether a stage point lands on `node` or on something inside it.
  bool hits(engine::Point p, const engine::Node* node) {
    for (const engine::Node* n = stage->pointerTargetAt(p); n; n = n->parent())
      if (n == node) return true;
    return false;
  }
};

class ScreensArtDriven : public ScreensArt, public ::testing::WithParamInterface<Driven> {};

TEST_P(ScreensArtDriven, HasWhatTheCodeDrives) {
  EXPECT_TRUE(gArt->verify(GetParam().symbol, 1, {}, GetParam().children));
}

INSTANTIATE_TEST_SUITE_P(Symbols, ScreensArtDriven, ::testing::ValuesIn(kDriven),
                         [](const auto& info) { return std::string(info.param.symbol); });

TEST_F(ScreensArt, OwnFilesFollowTheConventionOnTheirOwn) {
  engine::AssetLibrary own;
  test::loadOnTheirOwn(own, kOwnFiles);
  for (const auto& d : kDriven) EXPECT_TRUE(own.has(d.symbol)) << d.symbol;
}

TEST_F(ScreensArt, SkyCoversTheCanvasExactlySoItStretchesTrue) {
  const Rect sky = box(clip("mainFonFirstPageMC"));
  EXPECT_DOUBLE_EQ(sky.x, 0);
  EXPECT_DOUBLE_EQ(sky.y, 0);
  EXPECT_DOUBLE_EQ(sky.width, 1600);
  EXPECT_DOUBLE_EQ(sky.height, 901);
}

TEST_F(ScreensArt, LandscapesAreFullWidthBitmapsRisingTowardsTheBack) {
  const char* const layers[] = {"mainFonFirstPage01", "mainFonFirstPage02", "mainFonFirstPage03"};
  int below = 0;
  for (const char* layer : layers) {
    SCOPED_TRACE(layer);
    const auto info = gArt->info(layer);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->bitmapWidth, 1600);
    EXPECT_GE(info->bitmapHeight, 250);
    EXPECT_LE(info->bitmapHeight, 450);
    // Each layer further back shows higher up the screen.
    EXPECT_GT(info->bitmapHeight, below);
    below = info->bitmapHeight;
    // Nothing is cut off by the bitmap's top edge.
    EXPECT_GE(box(clip(layer)).top(), 0);
  }
}

TEST_F(ScreensArt, LogoPartsTurnAboutTheirRegistrationPoints) {
  // The sign comes down from above the screen to its top edge.
  const Rect sign = box(clip("PomvaleLogo3"));
  EXPECT_NEAR(sign.top(), 0, 0.5);
  EXPECT_NEAR(sign.x + sign.width / 2, 0, 1);
  EXPECT_GT(sign.height, 150);
  // The badge spins and its echo grows about the badge's centre.
  const Rect badge = box(clip("PomvaleLogo2"));
  EXPECT_NEAR(badge.x + badge.width / 2, 0, 1);
  EXPECT_NEAR(badge.y + badge.height / 2, 0, 4);  // its rim's shade hangs below
  // The word grows out of the middle of the screen.
  const Rect word = box(clip("PomvaleLogo1"));
  // The library's box for words in the art reaches a quarter of the font size
  // further right than the letters do.
  EXPECT_NEAR(word.x + word.width / 2, 0, 50);
  EXPECT_NEAR(word.y + word.height / 2, 0, 30);
}

TEST_F(ScreensArt, ProgressBarSlidesFromHiddenToFullBehindItsWindow) {
  const auto progress = clip("fisrtScreenProgressBarMc");
  const NodePtr bar = progress->find("bar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->x, 0);
  EXPECT_EQ(bar->y, 0);
  ASSERT_TRUE(bar->mask());
  const Rect window = bar->mask()->bounds(progress.get());
  EXPECT_NEAR(window.x, -360, 0.5);
  EXPECT_NEAR(window.width, 720, 0.5);

  // Full at x 0: the bar fills the window from end to end.
  const Rect full = bar->bounds(progress.get());
  EXPECT_NEAR(full.left(), window.left(), 0.5);
  EXPECT_NEAR(full.right(), window.right(), 0.5);
  EXPECT_LE(full.top(), window.top());
  EXPECT_GE(full.bottom(), window.bottom());
  // Empty at x -720: all of it is left of the window.
  bar->x = -720;
  EXPECT_LE(bar->bounds(progress.get()).right(), window.left() + 0.5);
  // The window stays put while the bar moves.
  EXPECT_NEAR(bar->mask()->bounds(progress.get()).x, -360, 0.5);
}

TEST_F(ScreensArt, ButtonsAreBigAndTakeTheFingerAllOver) {
  struct Case {
    const char* symbol;
    double x, y;           // where the screen puts it
    double minW, minH;     // its least size
    engine::Point inside;  // a point near its edge, from its centre
  };
  const Case cases[] = {
      {"StartBottTempMC", 800, 751, 300, 110, {165, 55}},
      {"videoPlayStartBottMc", 800, 451, 190, 190, {0, -96}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    const auto button = clip(c.symbol);
    button->x = c.x;
    button->y = c.y;
    stage->addChild(button);
    const Rect b = box(button);
    EXPECT_GE(b.width, c.minW);
    EXPECT_GE(b.height, c.minH);
    EXPECT_TRUE(hits({c.x, c.y}, button.get()));
    EXPECT_TRUE(hits({c.x + c.inside.x, c.y + c.inside.y}, button.get()));
    EXPECT_TRUE(hits({c.x - c.inside.x, c.y - c.inside.y}, button.get()));
    EXPECT_FALSE(hits({c.x + b.right() + 10, c.y}, button.get()));
    stage->removeChild(button.get());
  }
}

TEST_F(ScreensArt, TheMusicSwitchShowsOffThenOn) {
  EXPECT_TRUE(gArt->verify("musicSwitchMc", 2, {"off", "on"}, {}));
  const auto speaker = clip("musicSwitchMc");
  EXPECT_EQ(speaker->totalFrames(), 2);
  const Rect b = box(speaker);
  EXPECT_GE(b.width, 60);  // small, yet a finger finds it
  EXPECT_LE(b.width, 90);
}

TEST_F(ScreensArt, ClockShowsItsNumbersAndHasTwoSmallButtons) {
  const auto timer = clip("gameTimerMc");
  timer->x = 800;
  timer->y = 50;
  stage->addChild(timer);

  struct Field {
    const char* name;
    const char* widest;  // the longest text the clock writes there
    double minSize;
  };
  for (const Field& f :
       {Field{"txt1", "88", 40}, Field{"txt2", "88", 40}, Field{"txt3", "888", 24}}) {
    SCOPED_TRACE(f.name);
    const auto field = timer->findAs<engine::TextField>(f.name);
    ASSERT_TRUE(field);
    EXPECT_GE(field->format().size, f.minSize);
    EXPECT_TRUE(field->format().bold);
    EXPECT_EQ(field->format().align, engine::TextAlign::Center);
    field->setText(f.widest);
    EXPECT_LE(field->textWidth(), field->width());
    EXPECT_LE(field->lineHeight(), field->height());
  }
  // The colon sits between the hours and the minutes (the code blinks it).
  const NodePtr points = timer->find("points");
  ASSERT_TRUE(points);
  EXPECT_FALSE(std::dynamic_pointer_cast<engine::TextField>(points));
  const Rect colon = points->bounds(timer.get());
  const Rect hours = timer->find("txt1")->bounds(timer.get());
  const Rect minutes = timer->find("txt2")->bounds(timer.get());
  EXPECT_GE(colon.left(), hours.left() + hours.width / 2);
  EXPECT_LE(colon.right(), minutes.left() + minutes.width / 2);

  for (const char* name : {"upBott", "resetBott"}) {
    SCOPED_TRACE(name);
    const NodePtr button = timer->find(name);
    ASSERT_TRUE(button);
    const Rect b = button->bounds(timer.get());
    EXPECT_GE(b.width, 60);
    EXPECT_GE(b.height, 60);
    const engine::Point centre{800 + b.x + b.width / 2, 50 + b.y + b.height / 2};
    EXPECT_TRUE(hits(centre, button.get()));
    EXPECT_TRUE(hits({centre.x + 26, centre.y}, button.get()));
  }
  // The two buttons do not overlap the numbers.
  EXPECT_FALSE(timer->find("upBott")->hitTestObject(*timer->find("txt2")));
  EXPECT_FALSE(timer->find("resetBott")->hitTestObject(*timer->find("txt3")));
}

TEST_F(ScreensArt, DebugPanelHasOneBigMultilineField) {
  const auto panel = clip("test_mc_mc");
  const auto txt = panel->findAs<engine::TextField>("txt");
  ASSERT_TRUE(txt);
  EXPECT_TRUE(txt->multiline);
  EXPECT_DOUBLE_EQ(txt->format().size, 20);
  EXPECT_GE(txt->width(), 600);
  EXPECT_GE(txt->height(), 400);
  // The panel shows behind the whole field.
  EXPECT_TRUE(box(panel).contains({txt->x, txt->y}));
  EXPECT_TRUE(box(panel).contains({txt->x + txt->width() - 1, txt->y + txt->height() - 1}));
}

}  // namespace
