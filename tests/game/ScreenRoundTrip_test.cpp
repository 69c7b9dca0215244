// Every screen of the opening, built from the real art and torn down in the
// middle of what it is doing, leaves nothing running: no tween, timer, frame
// handler, listener or voice.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/ScreenBase.h"
#include "game/ScreenKit.h"
#include "game/veiw/Screens/ChooseAnimalScreen.h"
#include "game/veiw/Screens/FirstScreenMain.h"
#include "game/veiw/Screens/VideoPlayerScreen.h"
#include "game/veiw/mapsRancho/MapScreen.h"
#include "screens_test_support.h"

namespace {

class ScreenRoundTripTest : public test::ScreensTest {
 protected:
  ScreenRoundTripTest() {
    art.load(POMVALE_ART_DIR);
    startGame();
    waitMs(100);
    // The tests build the screens themselves, on an empty screen base.
    game::tearDown(model().firstScreen);
  }

  // One visit: build, let it run for `ms`, tear it down.
  template <typename Screen>
  void visit(std::shared_ptr<Screen>& field, std::function<std::shared_ptr<Screen>()> build,
             double ms) {
    field = build();
    model().screenBase->addChild(field);
    waitMs(ms);
    game::tearDown(field);
  }
};

TEST_F(ScreenRoundTripTest, EachOpeningScreenLeavesNothingBehindAtAnyMoment) {
  // Torn down early (mid-fade), and later (when all is shown and idle).
  for (const double ms : {300.0, 4000.0}) {
    SCOPED_TRACE(ms);
    test::expectRoundTripsLeaveNothing(ctx, [&] {
      visit<game::FirstScreenMain>(
          model().firstScreen,
          [] {
            auto screen = std::make_shared<game::FirstScreenMain>();
            screen->toCreate();
            return screen;
          },
          ms);
    });
    test::expectRoundTripsLeaveNothing(ctx, [&] {
      visit<game::VideoPlayerScreen>(
          model().videoScreen, [] { return std::make_shared<game::VideoPlayerScreen>(); }, ms);
    });
    for (const bool forNew : {false, true}) {
      test::expectRoundTripsLeaveNothing(ctx, [&] {
        visit<game::ChooseAnimalScreen>(
            model().chooseAnimalScreen,
            [forNew] { return std::make_shared<game::ChooseAnimalScreen>(forNew); }, ms);
      });
    }
    test::expectRoundTripsLeaveNothing(ctx, [&] {
      visit<game::MapScreen>(
          model().map, [] { return std::make_shared<game::MapScreen>(); }, ms);
    });
  }
}

}  // namespace
