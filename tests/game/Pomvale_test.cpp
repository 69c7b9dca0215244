/*
 * Starts the game's entry object on a test stage and checks how the web and device builds scale
 * the picture, when they start, and what they set up in the model. A top-level web build starts at
 * once, a hosted one waits for run(), and the device build waits for the clock. After that,
 * screenReady() with a screen's name creates, raises or drops the game clock.
 */
#include <gtest/gtest.h>

#include "engine/display/stage.h"
#include "game/Pomvale.h"
#include "game/PomvaleAndr.h"
#include "game/ScreenBase.h"
#include "model_test_support.h"

using game::Pomvale;
using game::PomvaleModel;

namespace {

class PomvaleTest : public test::ModelTest {
 protected:
  ~PomvaleTest() override {
    // A test may have created no entry. One that exists leaves the stage before it is released,
    // and before the base fixture is torn down.
    if (entry_) stage->removeChild(entry_.get());
    entry_.reset();
  }

  std::shared_ptr<Pomvale> startWeb(std::uint32_t w, std::uint32_t h, bool topLevel = true) {
    game::EntryPlatform platform{w, h, topLevel};
    entry_ = Pomvale::create(platform);
    stage->addChild(entry_);
    return entry_;
  }
  std::shared_ptr<Pomvale> startDevice(std::uint32_t w, std::uint32_t h) {
    entry_ = game::PomvaleAndr::create(game::EntryPlatform{w, h});
    stage->addChild(entry_);
    return entry_;
  }

  std::shared_ptr<engine::Stage> stage = std::make_shared<engine::Stage>(ctx.clock(), 1600, 901);
  std::shared_ptr<Pomvale> entry_;
};

TEST_F(PomvaleTest, WebBuildFitsTheCanvasBetweenBlackBars) {
  struct Case {
    std::uint32_t w, h;
    double scale, x, y;
    std::vector<engine::Rect> bars;
  } cases[] = {
      {1280, 800, 0.8, 0, 40, {{0, 0, 1280, 40}, {0, 760, 1280, 40}}},
      {1920, 1080, 1080.0 / 901, 1, 0, {{0, 0, 1, 1080}, {1919, 0, 1, 1080}}},
      {1600, 901, 1, 0, 0, {}},
      {2000, 901, 1, 200, 0, {{0, 0, 200, 901}, {1800, 0, 200, 901}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto entry = startWeb(c.w, c.h);
    EXPECT_DOUBLE_EQ(entry->mainCont->scaleX, c.scale);
    EXPECT_DOUBLE_EQ(entry->mainCont->scaleY, c.scale);
    EXPECT_EQ(entry->mainCont->x, c.x);
    EXPECT_EQ(entry->mainCont->y, c.y);
    std::vector<engine::Rect> bars;
    for (const auto& bar : entry->letterboxBars()) {
      bars.push_back(bar->bounds(entry.get()));
      EXPECT_EQ(bar->buffer()->getPixel32(0, 0), 0xFF000000u);
      // Bars lie above the content, so they cover whatever sticks out of it.
      EXPECT_GT(entry->childIndex(bar.get()), entry->childIndex(entry->mainCont.get()));
    }
    EXPECT_EQ(bars, c.bars);
    EXPECT_TRUE(entry->started());
    EXPECT_EQ(model().GAME_SCALE, 1);
    // The next case creates a new entry and needs a clean stage and a new model.
    stage->removeChild(entry.get());
    PomvaleModel::destroyInstance();
  }
}

TEST_F(PomvaleTest, DeviceBuildWaitsTwoSecondsAndDrawsNoBars) {
  auto entry = startDevice(1920, 1080);
  EXPECT_FALSE(model().WEB);
  EXPECT_FALSE(entry->started());
  EXPECT_EQ(entry->mainCont->scaleX, 1);  // only the black canvas so far
  ctx.clock().advance(1999);
  EXPECT_FALSE(entry->started());
  ctx.clock().advance(1);
  EXPECT_TRUE(entry->started());
  EXPECT_DOUBLE_EQ(entry->mainCont->scaleX, 1080.0 / 901);
  // The web build puts x at 1 for this same size; the device build keeps it at 0.
  EXPECT_EQ(entry->mainCont->x, 0);
  EXPECT_TRUE(entry->letterboxBars().empty());
  EXPECT_EQ(model().GAME_SCALE, 1);
}

TEST_F(PomvaleTest, HostedWebBuildWaitsForRun) {
  auto entry = startWeb(1280, 800, /*topLevel=*/false);
  EXPECT_FALSE(entry->started());
  EXPECT_FALSE(model().screenBase);
  entry->run();
  ASSERT_TRUE(model().screenBase);
  EXPECT_EQ(model().screenBase->parent(), entry->mainCont.get());
  entry->run();  // a second call builds nothing more
  EXPECT_EQ(entry->mainCont->numChildren(), 2u);
}

TEST_F(PomvaleTest, AFirstStartWritesTheDefaultsBeforeAnyScreen) {
  // Not top level, so nothing has run yet: creating the entry is enough to fill the store.
  auto entry = startWeb(1600, 901, /*topLevel=*/false);
  const auto& values = registry->open(PomvaleModel::STORE_NAME).values();
  EXPECT_EQ(values.at("gameTimeInSeconds"), 108000);
  EXPECT_EQ(values.at("ArObjStates").size(), 6u);
  EXPECT_EQ(values.at("arAnimalsWhichChoosen"), engine::Value::array());
  EXPECT_EQ(model().main, entry.get());
  EXPECT_TRUE(model().sound);
  EXPECT_EQ(model().APP_WIDTH, 1600u);
}

TEST_F(PomvaleTest, MapScreenCreatesTheClockOnceAndRaisesItAfterwards) {
  auto entry = startWeb(1600, 901);
  entry->screenReady("no_such_screen");  // nothing
  entry->screenReady(PomvaleModel::MAP_SCREEN);
  // Holding this reference keeps the old clock alive, so the new one at the end cannot share its
  // address.
  auto clock = model().gameTimer;
  ASSERT_TRUE(clock);
  EXPECT_EQ(clock->x, 800);
  EXPECT_EQ(clock->y, 50);
  // Lies above the clock until the next map screen moves the clock to the last, topmost place.
  auto scene = std::make_shared<engine::Node>();
  entry->mainCont->addChild(scene);
  entry->screenReady(PomvaleModel::MAP_SCREEN);
  EXPECT_EQ(model().gameTimer, clock);
  EXPECT_EQ(entry->mainCont->childAt(entry->mainCont->numChildren() - 1), clock);

  entry->screenReady(PomvaleModel::QUEES_ANSWERS);  // a passed quiz drops the clock
  EXPECT_FALSE(model().gameTimer);
  EXPECT_EQ(clock->parent(), nullptr);
  entry->screenReady(PomvaleModel::MAP_SCREEN);
  EXPECT_NE(model().gameTimer, clock);
}

}  // namespace
