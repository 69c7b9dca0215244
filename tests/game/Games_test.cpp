// The mini-game hub over the care scene: the chooser, the three hosts, the
// card game's win bringing the chooser back a game minute later, and the
// close button as the only way out of the others.
#include <gtest/gtest.h>

#include <memory>

#include "game/GameTimer.h"
#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"
#include "game/veiw/GameBody.h"
#include "game/veiw/Screens/FirstScreenMain.h"
#include "game/veiw/games/AdditionGame1.h"
#include "game/veiw/games/AdditionGame2.h"
#include "game/veiw/games/AdditionGame3.h"
#include "game/veiw/games/gameHippo/Games.h"
#include "screens_test_support.h"

namespace {

using game::Games;

// Brings the game up to the care scene so that its clock runs, then takes the scene away again.
// The tests open the hub through the entry object, as the game does.
class GamesTest : public test::ScreensTest {
 protected:
  GamesTest() {
    art.load(POMVALE_ART_DIR);
    startGame();
    game::tearDown(model().firstScreen);  // its own animations would run on
    // The hub opens over the care scene, once the game clock runs.
    entry->screenReady(game::PomvaleModel::MAP_SCREEN);
    // The hub alone over the canvas: the care scene's own life (blinks, looks)
    // would move the live counts on its own.
    auto scene = std::dynamic_pointer_cast<game::GameBody>(model().gameBody);
    // The local pointer keeps the scene alive for tearDown after the model has let go of it.
    model().gameBody.reset();
    game::tearDown(scene);
    waitMs(5000);  // what the clock's first hour started (gauges filling) is over
  }
  Games& openHub() {
    entry->toCreateGames();
    // The reference holds only while the model keeps the hub, so it is fetched again after each
    // closing.
    return *model().games;
  }
  std::uint32_t gameSeconds() { return model().gameTime.getTimeInSeconds(); }
};

TEST_F(GamesTest, OpensOverTheSceneAnHourLaterWithTheClockPausedAndFadesIn) {
  const auto before = gameSeconds();
  Games& hub = openHub();
  // The hour is added once, on opening; the 5 seconds that follow would add 5 minutes if the clock
  // were not paused.
  EXPECT_EQ(gameSeconds(), before + 3600);
  waitMs(5000);
  EXPECT_EQ(gameSeconds(), before + 3600) << "the clock waits while the hub is open";

  auto dimmer = hub.childAt(0);
  EXPECT_DOUBLE_EQ(dimmer->alpha, 0.3);
  EXPECT_EQ(hub.closeBott()->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(hub.closeBott()->x, 1500);
  EXPECT_DOUBLE_EQ(hub.closeBott()->y, 100);
  EXPECT_DOUBLE_EQ(hub.closeBott()->scaleX, 0.5);
  const double xs[] = {300, 800, 1300};
  // Games are numbered from 1, and the number is also the frame of the icon's picture, hence n - 1
  // for the array.
  for (unsigned n = 1; n <= 3; ++n) {
    auto icon = hub.gameChoicer()->icon(n);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->currentFrame(), static_cast<int>(n));
    EXPECT_DOUBLE_EQ(icon->x, xs[n - 1]);
    EXPECT_DOUBLE_EQ(icon->y, 451);
  }
  EXPECT_DOUBLE_EQ(hub.alpha, 1);
}

TEST_F(GamesTest, EachChoiceIsHostedWhereAndAsLargeAsItsTableSays) {
  struct Case {
    unsigned num;
    double x, y, scale;
  } cases[] = {{1, 384, 50, 1.3}, {2, 384, 50, 1.5}, {3, 120, 111, 1.7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.num);
    // A hub hosts one game at a time, so each row of the table gets a new hub.
    Games& hub = openHub();
    waitMs(1000);
    click(hub.gameChoicer()->icon(c.num));
    ASSERT_TRUE(hub.game());
    EXPECT_EQ(hub.game(), hub.childAt(hub.numChildren() - 1)) << "the game lies on top";
    EXPECT_DOUBLE_EQ(hub.game()->x, c.x);
    EXPECT_DOUBLE_EQ(hub.game()->y, c.y);
    EXPECT_DOUBLE_EQ(hub.game()->scaleX, c.scale);
    const auto hosted = hub.game();
    // Asks for a different game from the one open, so that a replacement would be noticed.
    hub.toCreateGame(c.num == 1 ? 2 : 1);
    EXPECT_EQ(hub.game(), hosted) << "one game at a time";
    waitMs(1000);
    // The chooser has slid up off the canvas to make room for the game.
    EXPECT_DOUBLE_EQ(hub.gameChoicer()->y, -1000);
    entry->toDeleteGames();
    EXPECT_FALSE(model().games);
  }
}

TEST_F(GamesTest, AWonCardGameGoesAndTheChooserComesBackAGameMinuteLater) {
  Games& hub = openHub();
  waitMs(1000);
  click(hub.gameChoicer()->icon(1));
  waitMs(1500);
  // Read while the clock is paused, so the 60 seconds found later come from the win alone.
  const auto before = gameSeconds();
  auto* cards = dynamic_cast<game::AdditionGame1*>(hub.game().get());
  ASSERT_TRUE(cards);
  // Reports the win directly instead of playing the cards through.
  cards->userWasWn();
  EXPECT_FALSE(hub.game());
  EXPECT_EQ(gameSeconds(), before + 60);
  // The chooser takes up to a second to slide back from -1000 to 0.
  waitMs(1000);
  EXPECT_DOUBLE_EQ(hub.gameChoicer()->y, 0);
  EXPECT_TRUE(model().games) << "the hub stays open for another game";
  click(hub.gameChoicer()->icon(2));
  EXPECT_TRUE(dynamic_cast<game::AdditionGame2*>(hub.game().get()));
}

TEST_F(GamesTest, OnlyAReleaseOnTheCloseButtonClosesAndNoMinuteIsAdded) {
  Games& hub = openHub();
  waitMs(1000);
  click(hub.gameChoicer()->icon(3));
  waitMs(2000);
  const auto before = gameSeconds();
  const auto bounds = hub.closeBott()->bounds(nullptr);
  // The middle of the button as it appears on the canvas, with its position and its scale of 0.5
  // taken in.
  const engine::Point on{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
  stage->pointerMove(on);
  stage->pointerDown(on);
  EXPECT_EQ(hub.closeBott()->currentFrame(), 2);
  // Leaving with the pointer still down puts the button back to frame 1, and the release out there
  // no longer counts as a press.
  stage->pointerMove({800, 800});
  EXPECT_EQ(hub.closeBott()->currentFrame(), 1);
  stage->pointerUp({800, 800});
  ASSERT_TRUE(model().games) << "released away from the button: nothing closes";

  click(hub.closeBott());
  EXPECT_FALSE(model().games);
  EXPECT_EQ(gameSeconds(), before);
  // Two real seconds are two ticks of 60 game seconds, hence 120.
  waitMs(2000);
  EXPECT_EQ(gameSeconds(), before + 120) << "the clock runs again";
}

TEST_F(GamesTest, OpeningPlayingAndClosingLeavesNothingBehind) {
  for (unsigned num = 1; num <= 3; ++num) {
    SCOPED_TRACE(num);
    // Covers the whole way through for each game: open, wait for the fade, choose, let the game
    // run for a while and leave by the close button with the game still hosted.
    test::expectRoundTripsLeaveNothing(ctx, [&] {
      Games& hub = openHub();
      waitMs(1200);
      click(hub.gameChoicer()->icon(num));
      waitMs(2500);
      click(hub.closeBott());
    });
  }
}

}  // namespace
