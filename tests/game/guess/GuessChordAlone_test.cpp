/*
 * Runs the card-matching game by itself, created by name and added to the stage without the hub.
 * The tests press cards through the stage's pointer calls, move the clock by hand and read the
 * state from the inspector's snapshot under "cards". They follow one path: cards build, the board
 * becomes ready, pairs are cleared, the finished picture fades in and a tap deals again. Teardown
 * is checked at several points along it.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/screens_test_support.h"
#include "game/veiw/games/MiniGamesAlone.h"
#include "game/veiw/games/guess/guessChord/GuessChordAlone.h"
#include "guess_test_support.h"

namespace {

class GuessChordAloneTest : public test::EngineTest {
 protected:
  // The game is shut down before it leaves the stage. A test that has already done this resets the
  // pointer, so it is not done twice.
  ~GuessChordAloneTest() override {
    if (game) {
      game->toDelete();
      stage->removeChild(game.get());
    }
  }
  // This is one shared instance, so its contents are not tied to the life of a fixture.
  game::GuessChordModel& model() { return game::GuessChordModel::getInstance(); }
  void waitMs(double ms) {
    for (double left = ms; left > 0; left -= 10) clock().advance(std::min(left, 10.0));
  }
  // A press on card n of the board as the hub shows it (384, 50, scale 1.3).
  void press(std::size_t n) {
    // A card's centre is the 4 gap plus half of 100, and neighbours are 104 apart. Card 14 sits in
    // column 2, row 2, at 384 + 1.3 * 262 = 724.6 across and 50 + 340.6 = 390.6 down.
    const engine::Point p{384 + 1.3 * (54.0 + 104 * double(n % 6)),
                          50 + 1.3 * (54.0 + 104 * double(n / 6))};
    stage->pointerMove(p);
    stage->pointerDown(p);
    stage->pointerUp(p);
  }
  void clearBoard() {
    // Positions are grouped by picture before the first press. Each group must have an even size,
    // since the loop below takes cards two at a time.
    std::map<std::uint32_t, std::vector<std::size_t>> byIcon;
    for (std::size_t n = 0; n < 36; ++n)
      byIcon[model().arSlice[n]->settObj()->picType].push_back(n);
    for (const auto& [icon, cards] : byIcon)
      for (std::size_t k = 0; k < cards.size(); k += 2) {
        press(cards[k]);
        // A turn lasts 500 ms, so the card is fully open before its partner is pressed.
        waitMs(520);
        press(cards[k + 1]);
        waitMs(520);
      }
  }
  nlohmann::json dump() { return engine::Context::current().inspector().snapshot()["cards"]; }

  std::shared_ptr<game::MiniGameAlone> game;
};

TEST_F(GuessChordAloneTest, OpensAloneSetUpAsTheHubSetsItUp) {
  ASSERT_TRUE(game::isMiniGameAlone("cards"));
  game = game::createMiniGameAlone("cards");
  stage->addChild(game);
  EXPECT_EQ(model().sliceStr, 6u);
  EXPECT_EQ(model().sliceStb, 6u);
  EXPECT_EQ(model().sliceWidth, 100u);
  EXPECT_EQ(model().sliceHeight, 100u);
  EXPECT_EQ(model().sliceDelta, 4u);
  EXPECT_EQ(model().rotationDuration, 0.5);
  ASSERT_TRUE(model().slicePic);
  auto* alone = dynamic_cast<game::GuessChordAlone*>(game.get());
  ASSERT_TRUE(alone);
  const auto box = alone->slicer()->hitArea()->bounds(nullptr);
  EXPECT_NEAR(box.x, 384, 1e-9);
  EXPECT_NEAR(box.y, 50, 1e-9);
  // Six cards of 100 and seven gaps of 4 make 628.
  EXPECT_NEAR(box.width, 628 * 1.3, 1e-9);
  EXPECT_EQ(dump()["state"], "building");
  waitMs(1250);
  EXPECT_EQ(dump()["state"], "ready");
}

TEST_F(GuessChordAloneTest, WonAloneItShowsTheWholePictureAndATapDealsAgain) {
  game = game::createMiniGameAlone("cards");
  stage->addChild(game);
  auto* alone = dynamic_cast<game::GuessChordAlone*>(game.get());
  waitMs(1250);
  clearBoard();
  EXPECT_EQ(dump()["winTold"], true);
  EXPECT_EQ(dump()["pairsFound"], 18);
  waitMs(300);
  ASSERT_TRUE(alone->finishedPicture());
  EXPECT_EQ(dump()["finishedPictureShown"], true);
  // This press lands inside the fade-in, and the deal count must stay at 1.
  press(14);  // during the fade-in: not yet
  EXPECT_EQ(dump()["deals"], 1);
  waitMs(1000);
  EXPECT_EQ(alone->finishedPicture()->alpha, 1);
  press(14);
  EXPECT_EQ(dump()["deals"], 2);
  EXPECT_EQ(dump()["finishedPictureShown"], false);
  EXPECT_EQ(dump()["state"], "building");
  waitMs(1250);
  // Shows that the new board takes input again, not just that it was drawn.
  press(0);
  EXPECT_EQ(dump()["cells"][0]["sost"], "sost_move");
}

TEST_F(GuessChordAloneTest, OpenedAndClosedAgainAndAgainItLeavesNothingBehind) {
  // Torn down at every stage: building, mid-turn, with a pair turning back or fading.
  for (int stage_ = 0; stage_ < 3; ++stage_) {
    SCOPED_TRACE(stage_);
    test::expectRoundTripsLeaveNothing(ctx, [&] {
      auto alone = game::createMiniGameAlone("cards");
      stage->addChild(alone);
      // 300 ms stops in the middle of building, while 1250 ms is past it.
      waitMs(stage_ == 0 ? 300 : 1250);
      if (stage_ > 0) {
        press(0);
        waitMs(200);
      }
      if (stage_ > 1) {
        // Together with the 200 ms above this makes 520, so the first card has finished its turn
        // before the second is pressed.
        waitMs(320);
        press(1);
        waitMs(600);
      }
      alone->toDelete();
      stage->removeChild(alone.get());
    });
  }
}

TEST_F(GuessChordAloneTest, TornDownMidGameNothingRunsOrShowsAnyMore) {
  game = game::createMiniGameAlone("cards");
  stage->addChild(game);
  waitMs(600);
  game->toDelete();
  // The entry must disappear with the shutdown itself, while the game is still on the stage.
  EXPECT_TRUE(engine::Context::current().inspector().snapshot()["cards"].is_null());
  waitMs(2000);
  EXPECT_EQ(engine::Context::current().tweens().size(), 0u);
  stage->removeChild(game.get());
  // Keeps the fixture's destructor from shutting the game down a second time.
  game.reset();
}

}  // namespace
