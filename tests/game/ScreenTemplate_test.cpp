// The template screen that new screens copy: it must itself follow the rules
// it shows.
#include <gtest/gtest.h>

#include <memory>

#include "game/ScreenKit.h"
#include "game/template/ScreenTemplate.h"
#include "screens_test_support.h"

namespace {

// Builds the template screen on the stage and counts its reports. The screen's callback holds
// this, so the count belongs to the running test.
class ScreenTemplateTest : public test::ScreensTest {
 protected:
  std::shared_ptr<game::ScreenTemplate> build() {
    auto screen = std::make_shared<game::ScreenTemplate>([this] { ++reports; });
    stage->addChild(screen);
    return screen;
  }
  int reports = 0;
};

TEST_F(ScreenTemplateTest, TheButtonComesAfterTheFadeAndReportsOnce) {
  auto screen = build();
  // Looks 20 ms before the fade ends, then 40 ms later, which is 20 ms after it.
  waitMs(game::ScreenTemplate::FADE_IN_TIME * 1000 - 20);
  EXPECT_FALSE(screen->buttonShown());
  waitMs(40);
  ASSERT_TRUE(screen->buttonShown());
  click(screen->find("button"));
  // The second click must find the report already made.
  click(screen->find("button"));
  EXPECT_EQ(reports, 1);
  game::tearDown(screen);
}

TEST_F(ScreenTemplateTest, TearingDownAtAnyMomentLeavesNothingAndReportsNothing) {
  // At 0 the screen goes before any time has passed.
  for (const double ms : {0.0, 250.0, 2000.0}) {
    SCOPED_TRACE(ms);
    test::expectRoundTripsLeaveNothing(ctx, [&] {
      auto screen = build();
      waitMs(ms);
      game::tearDown(screen);
    });
  }
  EXPECT_EQ(reports, 0);
}

}  // namespace
