/*
 * Drives the shop from its opening to its closing with the pointer and the clock of the test. The
 * fixture goes the way a player does, through the care screen and the greeting, and then reports
 * the shop screen as ready, which creates the shop in the model. The icons need time to pop up, so
 * tests that click them wait first. A click on an icon opens a pop-up over everything, and the
 * next press closes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ScreenKit.h"
#include "game/veiw/Screens/ShopScreen.h"
#include "panels_test_support.h"

using game::PomvaleModel;
using game::ShopScreen;

namespace {

class ShopTest : public test::PanelsTest {
 protected:
  ShopTest() {
    chooseAndOpenCare(0);
    settle();
    click(greetingButton());
    entry->screenReady(PomvaleModel::SHOP_SCREEN);
    // The fixture shares ownership, so the shop can still be examined after the model has let go
    // of it.
    shop = model().shop;
  }
  // Frames in the order of the row. Each child must be a clip, since the cast is not checked.
  std::vector<int> popUpFrames() {
    std::vector<int> frames;
    for (std::size_t i = 0; i < shop->animalsCont()->numChildren(); ++i)
      frames.push_back(
          std::static_pointer_cast<engine::Clip>(shop->animalsCont()->childAt(i))->currentFrame());
    return frames;
  }
  std::shared_ptr<ShopScreen> shop;
};

TEST_F(ShopTest, OpensOverEverythingWithTheCatalogueOnItsGrid) {
  ASSERT_TRUE(shop);
  EXPECT_EQ(entry->mainCont->childAt(entry->mainCont->numChildren() - 1), shop);
  EXPECT_EQ(shop->closeButton()->x, 1450);
  EXPECT_EQ(shop->closeButton()->y, 50);
  EXPECT_EQ(shop->closeButton()->currentFrame(), 1);
  ASSERT_EQ(shop->icons().size(), 18u);
  // Icon k stands in column k % 4 and row k / 4. The last one, k = 17, is in column 1 and row 4,
  // at (500, 720).
  const double xs[] = {100, 500, 900, 1300}, ys[] = {200, 330, 460, 590, 720};
  for (std::uint32_t k = 0; k < 18; ++k) {
    const auto& icon = shop->icons()[k];
    EXPECT_EQ(icon->x, xs[k % 4]) << k;
    EXPECT_EQ(icon->y, ys[k / 4]) << k;
    EXPECT_EQ(icon->scaleX, 1.2);
    EXPECT_EQ(icon->mc()->currentFrame(), static_cast<int>(k) + 1);
  }
  EXPECT_TRUE(clockTicking());                    // the shop pauses nothing
  entry->screenReady(PomvaleModel::SHOP_SCREEN);  // a second report opens no second shop
  EXPECT_EQ(model().shop, shop);
}

TEST_F(ShopTest, IconsPopUpWithinHalfASecondAndTakeNoClickBefore) {
  waitMs(90);
  for (const auto& icon : shop->icons()) {
    EXPECT_FALSE(icon->visible);
    EXPECT_FALSE(icon->takesClicks());
  }
  // An icon that is still hidden must not open its pop-up.
  click(shop->icons()[5]->bott());
  EXPECT_FALSE(shop->popUpProduct());
  // 440 ms after the opening, just inside the half second.
  waitMs(350);
  for (const auto& icon : shop->icons()) EXPECT_TRUE(icon->visible && icon->takesClicks());
  click(shop->icons()[5]->bott());
  EXPECT_EQ(shop->popUpProduct(), 5u);
}

TEST_F(ShopTest, APopUpShowsTheProductsAnimalsCentredAndAnyPressClosesIt) {
  waitMs(500);
  click(shop->icons()[5]->bott());
  EXPECT_EQ(popUpFrames(), std::vector<int>{4});  // the hippo alone
  EXPECT_EQ(shop->animalsCont()->x, 725);         // (1600 - 150) / 2, halves upward
  EXPECT_EQ(shop->animalsCont()->y, 376);         // (901 - 150) / 2
  click(shop->animalsCont());                     // on the row itself
  EXPECT_FALSE(shop->popUpProduct());
  EXPECT_FALSE(shop->animalsCont());

  // These three products show the same six animals. One animal is 150 wide and six are 950, so
  // each further one adds 160.
  for (std::uint32_t product : {9u, 10u, 11u}) {
    click(shop->icons()[product]->bott());
    // Giraffe, lion, gazelle, hippo, lama, lemur.
    EXPECT_EQ(popUpFrames(), (std::vector<int>{3, 1, 6, 4, 2, 5}));
    EXPECT_EQ(shop->animalsCont()->x, 325);  // (1600 - 950) / 2
    stage->pointerDown({5, 890});            // a corner of the canvas
    stage->pointerUp({5, 890});
    EXPECT_FALSE(shop->popUpProduct());
  }
}

TEST_F(ShopTest, ThePopUpCoversTheCloseButtonWhichOtherwiseLeaves) {
  waitMs(500);
  click(shop->icons()[0]->bott());
  // This click only closes the pop-up; the same click repeated below closes the shop.
  click(shop->closeButton());  // the press lands on the catcher
  EXPECT_EQ(model().shop, shop);
  EXPECT_FALSE(shop->popUpProduct());
  click(shop->closeButton());
  EXPECT_FALSE(model().shop);
  EXPECT_EQ(shop->parent(), nullptr);
}

TEST_F(ShopTest, OpenedAndClosedAgainLeavesNothingBehind) {
  // Closes the shop the fixture opened, so the round trips start without one.
  entry->screenReady(PomvaleModel::SHOP_SCREEN_READY);
  test::expectRoundTripsLeaveNothing(ctx, [&] {
    entry->screenReady(PomvaleModel::SHOP_SCREEN);
    waitMs(200);  // some icons up, others still waiting
    // Calls the handler directly, as icon 3 need not take clicks yet. The shop is thus closed with
    // a pop-up open.
    model().shop->iconWasClick(3);
    entry->screenReady(PomvaleModel::SHOP_SCREEN_READY);
  });
}

}  // namespace
