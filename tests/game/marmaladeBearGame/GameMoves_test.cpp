/*
 * Drives the tile animations by advancing the test clock and reading position, scale and colour
 * between steps. The first group runs Game1SliceMover on bare tiles: a move is a fold followed by
 * an unfold, each lasting the given time, with the completion callback at the end. The second
 * group needs a whole evaluated board, for exchanging two tiles through Game2SlicesMover, for the
 * blinking hint and for the squash effect of a winning copy. Times passed to the code are in
 * seconds, those given to the clock in milliseconds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board_test_support.h"
#include "game/veiw/games/marmaladeBearGame/view/Game1SliceMover.h"
#include "game/veiw/games/marmaladeBearGame/view/Game2SlicesMover.h"

using game::match3::Game1SliceMover;
using game::match3::Game2SlicesMover;
using game::match3::GameSliceBase;
using game::match3::GameSliceDomino;

namespace {

class MatchThreeMoves : public test::EngineTest {
 protected:
  // The mover takes no target argument: it reads the target from pointMoveSelectX and
  // pointMoveSelectY, which must therefore be set before start. They are whole numbers, so a
  // fraction would be cut off.
  std::shared_ptr<GameSliceBase> tileAt(double x, double y, double tx, double ty) {
    auto t = std::make_shared<GameSliceBase>(1);
    t->x = x;
    t->y = y;
    t->pointMoveSelectX = static_cast<int>(tx);
    t->pointMoveSelectY = static_cast<int>(ty);
    stage->addChild(t);
    return t;
  }
  // Stands for the brightness of the whole tile: negative is darker, positive brighter. The hint
  // test reads the picture's own transform instead.
  double offset(const GameSliceBase& t) const { return t.colorTransform.redOffset; }
};

TEST_F(MatchThreeMoves, ATileMovingDownFoldsOnItsBottomEdgeAndUnfoldsFromTheTargetsTop) {
  auto t = tileAt(60, 120, 60, 180);
  int reports = 0;
  auto mover = Game1SliceMover::start(t, 0.3, [&] { ++reports; });
  EXPECT_EQ(mover->vector(), Game1SliceMover::VECTOR_DN);
  clock().advance(150);
  // Ties y to the current scale instead of to a fixed number, so the check holds for any easing.
  // At a scale of 0.5 the tile is 30 high and y is 150, which keeps its bottom edge at 180.
  EXPECT_DOUBLE_EQ(t->y, 180 - 60 * t->scaleY);
  EXPECT_LT(t->scaleY, 1);
  EXPECT_LT(offset(*t), 0);
  clock().advance(150);
  EXPECT_EQ(t->scaleY, 0);  // flat on the shared edge
  EXPECT_EQ(t->y, 180);
  EXPECT_EQ(offset(*t), 200);  // the unfold starts bright
  clock().advance(150);
  EXPECT_EQ(t->y, 180);
  EXPECT_GT(offset(*t), 0);
  EXPECT_EQ(reports, 0);
  clock().advance(150);
  EXPECT_EQ(t->scaleY, 1);
  EXPECT_EQ(t->y, 180);
  EXPECT_EQ(offset(*t), 0);
  EXPECT_EQ(reports, 1);
}

TEST_F(MatchThreeMoves, ATileMovingUpFoldsTowardItsTopAndGrowsOutOfTheTargetsBottom) {
  auto t = tileAt(60, 180, 60, 120);
  auto mover = Game1SliceMover::start(t, 0.3);
  EXPECT_EQ(mover->vector(), Game1SliceMover::VECTOR_UP);
  // Stops 10 ms before the fold ends, while the tile is still dark; at 300 ms the colour jumps to
  // bright for the unfold.
  clock().advance(290);
  EXPECT_EQ(t->y, 180);  // folding, it stays put
  EXPECT_LT(offset(*t), -140);
  clock().advance(160);
  // The bottom edge stays at 180 while the tile grows upward: at a scale of 0.5, y is 150 and the
  // height 30.
  EXPECT_DOUBLE_EQ(t->y, 120 + 60 * (1 - t->scaleY));
  clock().advance(150);
  EXPECT_EQ(t->y, 120);
  EXPECT_EQ(t->scaleY, 1);
}

TEST_F(MatchThreeMoves, SidewaysMovesUseTheHorizontalScale) {
  auto right = tileAt(0, 0, 60, 0);
  auto left = tileAt(60, 0, 0, 0);
  auto a = Game1SliceMover::start(right, 0.3);
  auto b = Game1SliceMover::start(left, 0.3);
  EXPECT_EQ(a->vector(), Game1SliceMover::VECTOR_RG);
  EXPECT_EQ(b->vector(), Game1SliceMover::VECTOR_LF);
  clock().advance(150);
  // Folding to the right holds the right edge at 60, so x has to change; folding to the left holds
  // the left edge, so x stays. In the unfold at 450 ms the roles are swapped.
  EXPECT_DOUBLE_EQ(right->x, 60 - 60 * right->scaleX);
  EXPECT_EQ(left->x, 60);
  EXPECT_EQ(right->scaleY, 1);
  clock().advance(300);
  EXPECT_EQ(right->x, 60);
  EXPECT_DOUBLE_EQ(left->x, 60 * (1 - left->scaleX));
  clock().advance(150);
  EXPECT_EQ(right->x, 60);
  EXPECT_EQ(left->x, 0);
}

class MatchThreeExchange : public test::MatchThreeTest {};

TEST_F(MatchThreeExchange, TheTileDrawnAboveReportsWhicheverWasSelectedFirst) {
  evaluated(test::kChecker);
  const auto below = tile(3, 3), above = tile(3, 4);
  ASSERT_LT(field().getMcDepth(*below), field().getMcDepth(*above));
  struct Owner : game::match3::IMoveOwner {
    int reports = 0;
    // Puts the flag and the count into one number: a single report gives 1 or 10, while a repeated
    // one would give 2 or 20.
    void moveReady(bool back) override { reports += back ? 10 : 1; }
  };
  for (bool aboveFirst : {false, true}) {
    auto owner = std::make_shared<Owner>();
    auto mover = Game2SlicesMover::start(owner, aboveFirst, aboveFirst ? above : below,
                                         aboveFirst ? below : above);
    // mc1 is the tile drawn above in both passes, whichever tile was passed first. The flag given
    // to start comes back unchanged through moveReady.
    EXPECT_EQ(mover->mc1(), above);
    EXPECT_EQ(mover->mc2(), below);
    clock().advance(600);
    EXPECT_EQ(owner->reports, aboveFirst ? 10 : 1);
    clock().advance(600);
    EXPECT_EQ(owner->reports, aboveFirst ? 10 : 1);  // once
  }
  // Two exchanges: each tile is back where it started.
  EXPECT_EQ(below->y, 480 - 60 * 3);
  EXPECT_EQ(above->y, 480 - 60 * 4);
}

TEST_F(MatchThreeExchange, TheHintFlashesTwiceEveryTwoSecondsUntilSwitchedOff) {
  evaluated(test::kChecker);
  ASSERT_EQ(field().hint().size(), 3u);
  auto lit = std::static_pointer_cast<GameSliceDomino>(field().hint().front());
  auto& picture = *lit->picture();
  EXPECT_EQ(picture.colorTransform.redOffset, 50);
  clock().advance(100);
  EXPECT_EQ(picture.colorTransform.redOffset, 0);  // faded back
  clock().advance(100);
  EXPECT_EQ(picture.colorTransform.redOffset, 50);  // the second flash at 200 ms
  // Flashes start at 0, 200, 2200 and 2400 ms. This step ends at 2190, just before the third, so
  // the pause is counted from the second flash and not from the first.
  clock().advance(1990);
  EXPECT_EQ(picture.colorTransform.redOffset, 0);
  clock().advance(10);
  EXPECT_EQ(picture.colorTransform.redOffset, 50);  // 2000 ms later it starts over
  clock().advance(200);
  EXPECT_EQ(picture.colorTransform.redOffset, 50);
  lit->toLight(false);
  EXPECT_EQ(picture.colorTransform.redOffset, 0);
  EXPECT_FALSE(lit->blinking());
  // Longer than the 2000 ms pause, so a repeat left scheduled by toLight(false) would show up
  // here.
  clock().advance(3000);
  EXPECT_EQ(picture.colorTransform.redOffset, 0);
}

TEST_F(MatchThreeExchange, ASquashedCopyFlattensBrightensThenStaysDark) {
  auto copy = GameSliceDomino::create(2);
  stage->addChild(copy);
  copy->toWinEffect_3(0.4, 0.8);
  EXPECT_FALSE(copy->readyForWinEffect);
  clock().advance(400);
  const auto& picture = *copy->picture();
  EXPECT_EQ(picture.scaleY, 0);
  EXPECT_DOUBLE_EQ(picture.y, 24);
  EXPECT_EQ(copy->colorTransform.redOffset, -100);  // the rising phase starts dark
  // Ends at 899 ms, one short of the moment the copy reports itself ready, so the next step pins
  // the time at 900 exactly.
  clock().advance(499);
  EXPECT_FALSE(copy->readyForWinEffect);
  clock().advance(1);
  EXPECT_TRUE(copy->readyForWinEffect);
  EXPECT_EQ(picture.scaleY, 1);
  EXPECT_EQ(copy->colorTransform.redOffset, -50);
  copy->toDelete();
}

}  // namespace
