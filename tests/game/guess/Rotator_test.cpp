/*
 * Follows single cards of the guessing board through their life: the face slides in, the card
 * turns over and back, lights up under the pointer, and fades out once matched. Each card is built
 * from its own settings object, placed at its cell's centre and added to the stage, after which
 * the clock is advanced in small waits. Results are read from the card's sides, rotation and
 * colour offsets, from the state in its settings, and from the events it dispatches. Building has
 * to finish, within 1200 ms, before the tests start a turn or a hover.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/tween/tweens.h"
#include "game/veiw/games/guess/guessChord/events/RotatorEvent.h"
#include "game/veiw/games/guess/guessChord/rotator/SideTwoBase.h"
#include "game/veiw/games/guess/guessChord/rotator/sideOne/SideOneBitmMove.h"
#include "guess_test_support.h"

using game::RotatorBase;
using game::RotatorEvent;
using game::RotatorSettObj;
using game::SideOneBitmMove;

namespace {

// One card of the host's board, alone on the stage at its cell's centre.
class RotatorTest : public test::CardsTest {
 protected:
  // Returns a card that has already started building, since creation runs before it joins the
  // stage. Cells are numbered along rows of six, so row 2, column 1 is 13. The card shares the
  // settings object, which is where tests later read its state.
  std::shared_ptr<RotatorBase> makeCard(std::uint32_t row, std::uint32_t col,
                                        std::uint32_t picType = 3) {
    auto s = std::make_shared<RotatorSettObj>();
    s->rotatorWidth = s->rotatorHeight = 100;
    s->rotationDuration = 0.5;
    s->str = row;
    s->stb = col;
    s->num = row * 6 + col;
    s->picType = picType;
    auto c = std::make_shared<RotatorBase>(s);
    c->x = centreOf(s->num).x;
    c->y = centreOf(s->num).y;
    c->toCreate();
    stage->addChild(c);
    return c;
  }
  // Gives null when the card has no sides left or its face is of another type.
  std::shared_ptr<SideOneBitmMove> face(const std::shared_ptr<RotatorBase>& c) {
    return std::dynamic_pointer_cast<SideOneBitmMove>(c->sideOne());
  }
  // Where the picture shows through the card's mask: the picture x at the
  // card's left and right edges.
  std::pair<int, int> shownColumns(const std::shared_ptr<RotatorBase>& c) {
    const auto f = face(c);
    const auto& px = *f->strip()->buffer();
    // The strip is moved left under a fixed window, so its negated x is the first visible column,
    // and 99 more fit in the card. An x of -524 shows columns 524 to 623. The strip exists only
    // while the card builds, so this cannot be used later.
    const int left = static_cast<int>(-f->strip()->x);
    return {test::pictureX(px.getPixel32(left, 50)), test::pictureX(px.getPixel32(left + 99, 50))};
  }
  void listen(const std::shared_ptr<RotatorBase>& c) {
    for (const char* type :
         {RotatorEvent::ROTATION_CREATE_COMPLETE, RotatorEvent::ROTATION_HALF_COMPLETE,
          RotatorEvent::ROTATION_COMPLETE, RotatorEvent::ROTATION_BACK_HALF_COMPLETE,
          RotatorEvent::ROTATION_BACK_COMPLETE})
      subs += c->on<RotatorEvent>(type, [this, t = std::string(type)](RotatorEvent& e) {
        events.push_back(t);
        EXPECT_NE(e.settObj, nullptr);
      });
  }
  int count(const std::string& type) const {
    return static_cast<int>(std::count(events.begin(), events.end(), type));
  }

  std::vector<std::string> events;
  engine::SubscriptionBag subs;
};

struct StripCase {
  std::uint32_t col, x1, x2;
  bool flag;
  int startsAtColumn;  // the column whose slice shows first
};

TEST_F(RotatorTest, TheFaceSlidesInTheSliceOfItsMirrorColumn) {
  // Columns mirror around the middle, so column c starts with the slice of 5 - c. Mirrored columns
  // such as 1 and 4 share both x values and differ in the direction flag.
  const StripCase cases[] = {
      {0, 4, 624, false, 5},  {1, 108, 520, false, 4}, {2, 212, 416, false, 3},
      {3, 212, 416, true, 2}, {4, 108, 520, true, 1},  {5, 4, 624, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    auto card = makeCard(2, c.col);
    const auto f = face(card);
    EXPECT_EQ(f->x1(), c.x1);
    EXPECT_EQ(f->x2(), c.x2);
    EXPECT_EQ(card->settObj()->bitmapMoveDirectionToRight, c.flag);
    const int left = 4 + 104 * static_cast<int>(c.col);
    // For column 0 this is 4 + 104 * 5 = 524, so the face first shows picture columns 524 to 623.
    const int mirror = 4 + 104 * c.startsAtColumn;
    EXPECT_EQ(shownColumns(card), std::make_pair(mirror, mirror + 99));
    // The strip is the picture's band of the card's row.
    EXPECT_EQ(f->strip()->buffer()->getPixel32(0, 0) & 0xFF, std::uint32_t(212 / 4));
    EXPECT_FALSE(f->bitm()->visible);
    EXPECT_EQ(f->alpha, 0);
    // The longest time a card may take to build, so the finished state is certain for every
    // column.
    waitMs(1200);
    // Built: the card's own slice, the strip gone.
    EXPECT_EQ(f->strip(), nullptr);
    EXPECT_TRUE(f->bitm()->visible);
    EXPECT_EQ(f->alpha, 1);
    // In column 5 the slice begins at 524, so its pixel 50 must come from picture column 574. The
    // second probe, off the centre, catches a slice that is flipped or scaled.
    EXPECT_EQ(test::pictureX(f->bitm()->buffer()->getPixel32(50, 50)), left + 50);
    EXPECT_EQ(test::pictureX(f->bitm()->buffer()->getPixel32(20, 80)), left + 20);
    card->toDelete();
    stage->removeChild(card.get());
  }
}

TEST_F(RotatorTest, TheFaceIsShadedInsideItsEdgesLightComingFromTheTopLeft) {
  // On plain white any darker pixel must come from the shading. The picture is replaced before the
  // card is made, because the face is cut during creation.
  model().slicePic = std::make_shared<engine::PixelBuffer>(628, 628, false, 0xFFFFFFFF);
  auto card = makeCard(1, 1);
  const auto& px = *face(card)->bitm()->buffer();
  const auto red = [&](int x, int y) { return (px.getPixel32(x, y) >> 16) & 0xFF; };
  EXPECT_EQ(px.getPixel32(50, 50), 0xFFFFFFFFu);  // the middle untouched
  EXPECT_LT(red(0, 50), 255u);
  EXPECT_LT(red(50, 0), 255u);
  EXPECT_LT(red(99, 99), red(0, 0));                 // the lower right edge lies deeper
  // 0.3 of 255 is 76.5, so no channel may fall below 178.
  EXPECT_GE(red(99, 99), 255u - 77u);                // never darker than the shadow's 0.3
  EXPECT_TRUE(face(card)->bitm()->filters.empty());  // baked: nothing to filter per frame
  card->toDelete();
}

TEST_F(RotatorTest, LeftCardsSlideTheirPictureRightAndRightCardsLeft) {
  for (std::uint32_t col = 0; col < 6; ++col) {
    auto card = makeCard(0, col);
    const double before = face(card)->strip()->x;
    waitMs(100);
    const double after = face(card)->strip()->x;
    // Columns 0 to 2 are the left half and slide right; 3 to 5 slide left.
    if (col < 3)
      EXPECT_GT(after, before) << col;
    else
      EXPECT_LT(after, before) << col;
    card->toDelete();
  }
}

TEST_F(RotatorTest, ACardAppearsOnceBetweenAFifthAndOneAndAFifthSeconds) {
  // The build time is not fixed, so several cards are measured against the same limits.
  for (int i = 0; i < 8; ++i) {
    auto card = makeCard(1, 1);
    int reports = 0;
    double at = 0;
    const double start = clock().nowMs();
    auto sub = card->on(RotatorEvent::ROTATION_CREATE_COMPLETE, [&](engine::Event&) {
      ++reports;
      at = clock().nowMs() - start;
    });
    // Runs past the latest allowed moment, so a second report would still be counted.
    waitMs(1500);
    EXPECT_EQ(reports, 1);
    EXPECT_GE(at, 200);
    EXPECT_LE(at, 1200);
    card->toDelete();
  }
}

TEST_F(RotatorTest, ATurnSwapsTheSidesOnceAtNinetyDegreesAndLightsThem) {
  auto card = makeCard(3, 3, 4);
  waitMs(1200);
  listen(card);
  card->toRotate(true);
  EXPECT_EQ(card->settObj()->sost, RotatorSettObj::SOST_MOVE);
  bool swappedEarly = false;
  int swaps = 0;
  bool wasTwo = false;
  for (int t = 0; t < 500; t += 10) {
    waitMs(10);
    // Exactly one side may be visible at each sample. The swap is caught as the change from hidden
    // to visible, and the angle is read at that first sample.
    const bool two = card->sideTwo()->visible;
    EXPECT_NE(two, card->sideOne()->visible);
    if (two && !wasTwo) {
      ++swaps;
      swappedEarly = card->rotationY < 90;
    }
    wasTwo = two;
    // The wait comes first in the loop, so 160 ms have passed here, well before the middle of the
    // turn.
    if (t == 150) {
      // Part way: turned in depth, still face up, lit away as it turns.
      EXPECT_GT(card->rotationY, 0);
      EXPECT_LT(card->rotationY, 90);
      EXPECT_TRUE(card->isThreeD());
      // The face darkens by two units per degree, cut towards zero: at 40.3 degrees, -80.6 becomes
      // -80.
      EXPECT_EQ(card->sideOne()->colorTransform.redOffset,
                static_cast<int>(std::trunc(-2 * card->rotationY)));
    }
  }
  EXPECT_EQ(swaps, 1);
  EXPECT_FALSE(swappedEarly);
  // The loop covered exactly the 500 ms of the turn; this lets the last update and its report
  // arrive.
  waitMs(20);
  EXPECT_EQ(card->settObj()->sost, RotatorSettObj::SOST_OPEN);
  EXPECT_EQ(card->rotationX, 180);
  EXPECT_EQ(card->rotationY, 180);
  EXPECT_EQ(card->rotation, 90);
  EXPECT_EQ(card->sideTwo()->colorTransform, engine::ColorTransform::offsets(0, 0, 0));
  // The hidden side keeps the offset of the full turn, -2 * 180.
  EXPECT_EQ(card->sideOne()->colorTransform, engine::ColorTransform::offsets(-360, -360, -360));
  EXPECT_EQ(events, (std::vector<std::string>{RotatorEvent::ROTATION_HALF_COMPLETE,
                                              RotatorEvent::ROTATION_COMPLETE}));

  // The list must hold nothing but the way back for the comparison below.
  events.clear();
  card->toRotate(false);
  waitMs(520);
  EXPECT_EQ(card->settObj()->sost, RotatorSettObj::SOST_CLOSE);
  EXPECT_TRUE(card->sideOne()->visible);
  EXPECT_FALSE(card->sideTwo()->visible);
  EXPECT_EQ(card->sideOne()->colorTransform, engine::ColorTransform::offsets(0, 0, 0));
  // On the way back the roles swap: the face ends neutral and the hidden back is left at +360.
  EXPECT_EQ(card->sideTwo()->colorTransform, engine::ColorTransform::offsets(360, 360, 360));
  EXPECT_EQ(events, (std::vector<std::string>{RotatorEvent::ROTATION_BACK_HALF_COMPLETE,
                                              RotatorEvent::ROTATION_BACK_COMPLETE}));
  card->toDelete();
}

TEST_F(RotatorTest, TheOpenCardShowsItsIconUprightAndFaceOn) {
  auto card = makeCard(0, 0, 5);
  waitMs(1200);
  card->toRotate(true);
  waitMs(520);
  auto back = std::dynamic_pointer_cast<game::SideTwoBase>(card->sideTwo());
  ASSERT_TRUE(back);
  // Half turns about x and y together equal a half turn in the plane. With the card's own 90 and
  // the icon's 90 that makes 360, so the icon ends upright.
  EXPECT_EQ(back->icon()->rotation, 90);
  // The icon's own top-left and bottom-right corners land on the cell's.
  const auto m = back->icon()->concatenatedMatrix();
  // Cell 0 begins after the 4 gap and is 100 wide, so its corners are 4 and 104.
  const auto tl = m.apply({0, 0}), br = m.apply({100, 100});
  EXPECT_NEAR(tl.x, 4, 1e-6);
  EXPECT_NEAR(tl.y, 4, 1e-6);
  EXPECT_NEAR(br.x, 104, 1e-6);
  EXPECT_NEAR(br.y, 104, 1e-6);
  card->toDelete();
}

TEST_F(RotatorTest, ATurnHalfWayIsSeenInPerspectiveAndHitsStayExact) {
  auto card = makeCard(2, 1);
  waitMs(1200);
  card->toRotate(true);
  waitMs(170);
  // A real turn in depth: the near and far edges no longer have the same height.
  const auto m = card->sideOne()->concatenatedMatrix();
  const auto a = m.apply({0, 0}), b = m.apply({0, 100}), c = m.apply({100, 0}),
             d = m.apply({100, 100});
  // The first length is the face's left edge and the second its right. A flat rotation or scaling
  // would keep the two equal, so a gap of more than a pixel needs perspective.
  EXPECT_GT(std::abs(std::hypot(a.x - b.x, a.y - b.y) - std::hypot(c.x - d.x, c.y - d.y)), 1);
  // The face's own centre is still where the card is.
  const auto centre = m.apply({50, 50});
  EXPECT_NEAR(centre.x, card->x, 1);
  EXPECT_NEAR(centre.y, card->y, 1);
  card->toDelete();
}

TEST_F(RotatorTest, ATurnStartedDuringAnotherGoesOnFromWhereItIs) {
  auto card = makeCard(1, 4);
  waitMs(1200);
  card->toRotate(true);
  waitMs(300);
  // The angle at the moment of reversal is the reference for the next checks.
  const double y = card->rotationY;
  card->toRotate(false);
  waitMs(10);
  // The new turn starts from the current angle. A restart from 0 or 180 would jump outside this
  // narrow band, which leaves room for one 10 ms step.
  EXPECT_LT(card->rotationY, y + 1);
  EXPECT_GT(card->rotationY, y - 20);
  // The reversed turn is complete after the usual half second, though it began part way.
  waitMs(520);
  EXPECT_EQ(card->rotationY, 0);
  EXPECT_EQ(card->settObj()->sost, RotatorSettObj::SOST_CLOSE);
  card->toDelete();
}

TEST_F(RotatorTest, AHoverFadeGivesWayToTheTurnsLightAtItsFirstUpdate) {
  auto card = makeCard(4, 2);
  waitMs(1200);
  card->toMouseOver();
  waitMs(30);
  EXPECT_TRUE(card->sideOne()->colour()->fading());
  card->toRotate(true);
  // A single step is enough for the turn to take over the side's colour and end the hover fade.
  waitMs(10);
  EXPECT_FALSE(card->sideOne()->colour()->fading());
  // The turn's light on the face is zero or negative, while a hover raises it, so a positive
  // offset would mean the hover is still at work.
  EXPECT_LE(card->sideOne()->colorTransform.redOffset, 0);
  waitMs(520);
  // Open: the hover lights the back now.
  card->toMouseOver();
  waitMs(200);
  EXPECT_EQ(card->sideTwo()->colorTransform.redOffset, 50);
  card->toMouseOut();
  waitMs(100);
  EXPECT_EQ(card->sideTwo()->colorTransform.redOffset, 0);
  card->toDelete();
}

TEST_F(RotatorTest, AMatchedCardFadesInAFewTenthsThenHoldsNothing) {
  auto card = makeCard(5, 5);
  waitMs(1200);
  card->toRotate(true);
  waitMs(520);
  // Listening starts after the turn, so the list shows only what the fade-out reports, which must
  // be nothing.
  listen(card);
  card->toDeleteViz();
  waitMs(150);
  EXPECT_GT(card->alpha, 0);
  EXPECT_LT(card->alpha, 1);
  // Both sides stay attached while the fade is visible.
  EXPECT_EQ(card->numChildren(), 2u);
  waitMs(160);
  EXPECT_EQ(card->alpha, 0);
  // At 310 ms the fade is over and the card has let go of its sides, though the test still holds
  // the card itself.
  EXPECT_EQ(card->numChildren(), 0u);
  EXPECT_EQ(card->sideOne(), nullptr);
  card->toMouseOut();  // on a card without sides: nothing
  card->toMouseOver();
  EXPECT_TRUE(events.empty());
}

TEST_F(RotatorTest, ACardDeletedWhileItBuildsOrTurnsNeverReportsAgain) {
  auto building = makeCard(0, 2);
  auto turning = makeCard(0, 3);
  listen(building);
  waitMs(1200);
  listen(turning);
  turning->toRotate(true);
  waitMs(100);
  auto early = makeCard(1, 2);
  listen(early);
  // Even the fastest card needs 200 ms to build, so at 50 ms this one is unfinished, and the other
  // is 150 ms into its 500 ms turn.
  waitMs(50);
  early->toDelete();
  turning->toDelete();
  // Reports made before the deletions are legitimate and are dropped here, so only later ones can
  // fail the check.
  events.clear();
  waitMs(1500);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(engine::Context::current().tweens().size(), 0u);
  // A card simply dropped mid-build lets go of everything too.
  auto dropped = makeCard(2, 2);
  waitMs(50);
  stage->removeChild(dropped.get());
  // The weak pointer does not keep the card alive. Once the stage and the local pointer let go, it
  // expires only if no pending tween or timer still owns the card.
  std::weak_ptr<RotatorBase> gone = dropped;
  dropped.reset();
  EXPECT_TRUE(gone.expired());
  // Runs past the time the dropped card would have needed, so a leftover callback would act on it
  // now.
  waitMs(1500);
  building->toDelete();
}

}  // namespace
