/*
 * Builds small node trees and checks parenting, lookup by name, coordinate conversion, bounds, hit
 * tests and pixel copying. Most of the geometry goes through nested transforms, so a local point
 * passes through its node's transform and then each parent's before it is compared in stage space.
 * Tests that ask the stage for a pointer target must first attach their nodes to it. The pixel
 * buffer test stands apart and uses no nodes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/pixel_buffer.h"
#include "support/engine_fixture.h"

using engine::Node;
using engine::Point;
using engine::Rect;

namespace {

class NodeTest : public test::EngineTest {};

TEST_F(NodeTest, AddingAChildThatHasAParentMovesIt) {
  auto a = std::make_shared<Node>(), b = std::make_shared<Node>(), c = std::make_shared<Node>();
  a->addChild(c);
  b->addChild(c);
  EXPECT_EQ(a->numChildren(), 0u);
  EXPECT_EQ(c->parent(), b.get());

  auto d = std::make_shared<Node>(), e = std::make_shared<Node>();
  b->addChild(d);
  b->addChild(e);
  // The children go from c, d, e to e, c, d: a move within one parent must not leave a second
  // entry. The index 99 below is past the end and is clamped, which gives c, d, e.
  b->addChildAt(e, 0);  // reorders within the same parent
  EXPECT_EQ(b->childAt(0), e);
  EXPECT_EQ(b->childAt(1), c);
  b->setChildIndex(e.get(), 99);
  EXPECT_EQ(b->childAt(2), e);

  EXPECT_EQ(b->removeChild(c.get()), c);
  EXPECT_EQ(c->parent(), nullptr);
  // Removing a node that is no longer a child returns null instead of failing.
  EXPECT_EQ(b->removeChild(c.get()), nullptr);
}

TEST_F(NodeTest, AParentCannotBecomeItsOwnDescendant) {
  auto a = std::make_shared<Node>(), b = std::make_shared<Node>();
  a->addChild(b);
  // Either call would close a loop in the tree, so both are ignored and the earlier parenting
  // stays as it was.
  b->addChild(a);
  a->addChild(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(a->contains(b.get()));
  EXPECT_FALSE(b->contains(a.get()));
}

TEST_F(NodeTest, FindsNamedChildrenByDottedPath) {
  auto figure = std::make_shared<Node>(), head = std::make_shared<Node>(),
       eye = std::make_shared<Node>();
  head->name = "head";
  eye->name = "leftEye";
  figure->addChild(head);
  head->addChild(eye);
  EXPECT_EQ(figure->find("head.leftEye"), eye);
  EXPECT_EQ(figure->find("head"), head);
  EXPECT_EQ(figure->find("head.rightEye"), nullptr);
  // Each part of a path names a direct child, so a grandchild is not found by its bare name.
  EXPECT_EQ(figure->find("leftEye"), nullptr);
}

TEST_F(NodeTest, CoordinatesConvertThroughNestedTransforms) {
  auto outer = std::make_shared<Node>(), inner = std::make_shared<Node>();
  outer->x = 100;
  outer->y = 50;
  outer->scaleX = outer->scaleY = 2;
  inner->rotation = 90;
  inner->x = 10;
  stage->addChild(outer);
  outer->addChild(inner);
  // The inner offset then gives (10,5), and the outer scale and position give (120,60).
  const Point g = inner->localToGlobal({5, 0});  // rotated 90: (5,0) -> (0,5) in outer
  EXPECT_NEAR(g.x, 100 + 2 * 10, 1e-9);
  EXPECT_NEAR(g.y, 50 + 2 * 5, 1e-9);
  const Point back = inner->globalToLocal(g);
  EXPECT_NEAR(back.x, 5, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST_F(NodeTest, BoundsInAnySpaceAndTheirIntersection) {
  auto holder = std::make_shared<Node>();
  holder->x = 100;
  stage->addChild(holder);
  // In the holder, a ends at (50,40) and b starts at (45,35), so they share a 5 by 5 corner. On
  // the stage a spans x 100 to 150, well short of far at 200.
  auto a = box(0, 0, 50, 40), b = box(45, 35, 10, 10), far = box(200, 0, 10, 10);
  holder->addChild(a);
  holder->addChild(b);
  stage->addChild(far);
  EXPECT_EQ(a->bounds(nullptr), (Rect{100, 0, 50, 40}));
  EXPECT_EQ(holder->bounds(holder.get()), (Rect{0, 0, 55, 45}));
  EXPECT_EQ(a->bounds(a.get()), (Rect{0, 0, 50, 40}));
  EXPECT_TRUE(a->hitTestObject(*b));
  EXPECT_FALSE(a->hitTestObject(*far));
  // A hidden child no longer counts towards its parent's bounds, which shrink from 55 by 45 to
  // those of a alone.
  b->visible = false;
  EXPECT_EQ(holder->bounds(holder.get()), (Rect{0, 0, 50, 40}));
}

TEST_F(NodeTest, TurningAboutYNarrowsTheCardUnderPerspective) {
  auto card = box(-50, -50, 100, 100);  // centred on its origin
  auto holder = std::make_shared<Node>();
  holder->x = 800;  // at the projection centre
  holder->y = 450.5;
  holder->addChild(card);
  card->x = 0;
  card->y = 0;
  stage->addChild(holder);
  // The square is redrawn around the card's origin, and the position is zeroed above, so that the
  // turn happens about its middle.
  card->graphics().clear();
  card->graphics().beginFill(0xffffff);
  card->graphics().drawRect(-50, -50, 100, 100);

  card->rotationY = 60;
  const Rect r = card->bounds(nullptr);
  EXPECT_LT(r.width, 70);  // about cos(60) * 100, plus perspective
  EXPECT_GT(r.width, 40);
  // The edge turned towards the eye looks taller than the one turned away.
  const Point nearTop = card->localToGlobal({-50, -50}), farTop = card->localToGlobal({50, -50});
  EXPECT_NE(std::abs(nearTop.y - 450.5), std::abs(farTop.y - 450.5));
  // A point on the turning axis stays where it was.
  const Point axis = card->localToGlobal({0, 30});
  EXPECT_NEAR(axis.x, 800, 1e-9);
  EXPECT_NEAR(axis.y, 480.5, 1e-9);
  // Round trip through the homography.
  const Point back = card->globalToLocal(card->localToGlobal({20, -10}));
  EXPECT_NEAR(back.x, 20, 1e-9);
  EXPECT_NEAR(back.y, -10, 1e-9);
  EXPECT_EQ(stage->pointerTargetAt({800, 450.5}), card.get());
  // The turned card reaches only about 25 units to each side, so 40 to the right misses it, though
  // the flat card would reach 50.
  EXPECT_EQ(stage->pointerTargetAt({840, 450.5}), nullptr);
}

TEST_F(NodeTest, PointerTargetHonoursFillsVisibilityMasksAndFlags) {
  auto under = box(0, 0, 200, 200);
  // Later children lie on top, so this box is asked before the one under it.
  auto clear = box(0, 0, 100, 100, /*fillAlpha=*/0);  // fully transparent still takes it
  stage->addChild(under);
  stage->addChild(clear);
  EXPECT_EQ(stage->pointerTargetAt({50, 50}), clear.get());

  clear->visible = false;
  EXPECT_EQ(stage->pointerTargetAt({50, 50}), under.get());
  clear->visible = true;
  clear->mouseEnabled = false;
  EXPECT_EQ(stage->pointerTargetAt({50, 50}), under.get());
  clear->mouseEnabled = true;

  // A button that keeps the pointer from its parts is the target itself.
  auto button = std::make_shared<Node>();
  auto face = box(300, 0, 100, 100);
  button->addChild(face);
  stage->addChild(button);
  EXPECT_EQ(stage->pointerTargetAt({350, 50}), face.get());
  button->mouseChildren = false;
  EXPECT_EQ(stage->pointerTargetAt({350, 50}), button.get());
  face->mouseEnabled = false;  // its drawing still counts for the button
  EXPECT_EQ(stage->pointerTargetAt({350, 50}), button.get());

  // A mask limits where its node takes the pointer; the mask itself never does.
  auto window = box(0, 0, 30, 30);
  // The window is now the topmost child and covers (20,20), so the first check also shows that a
  // mask steps aside for the node it limits.
  stage->addChild(window);
  clear->setMask(window);
  EXPECT_EQ(stage->pointerTargetAt({20, 20}), clear.get());
  EXPECT_EQ(stage->pointerTargetAt({50, 50}), under.get());
}

TEST_F(NodeTest, ShapeFlagHitsTheDrawingNotItsBox) {
  auto ring = std::make_shared<engine::Shape>();
  ring->graphics().beginFill(0xff0000);
  ring->graphics().drawCircle(0, 0, 100);
  ring->graphics().drawCircle(0, 0, 50);  // even-odd: a hole
  // The box spans 200 to 400 both ways. (375,300) is 75 from the centre, between the two radii;
  // (395,395) is about 134 away, outside the ring but inside its box.
  ring->x = ring->y = 300;
  stage->addChild(ring);
  EXPECT_TRUE(ring->hitTestPoint({300, 300}, false));
  EXPECT_FALSE(ring->hitTestPoint({300, 300}, true));
  EXPECT_TRUE(ring->hitTestPoint({375, 300}, true));
  EXPECT_FALSE(ring->hitTestPoint({395, 395}, true));
  EXPECT_TRUE(ring->hitTestPoint({395, 395}, false));
}

TEST_F(NodeTest, PixelBufferCopiesRectanglesAndKeepsOutsidePartsTransparent) {
  engine::PixelBuffer picture(4, 4, true, 0xFF112233);
  picture.setPixel32(3, 3, 0xFFABCDEF);
  engine::PixelBuffer tile(3, 3, true, 0x00000000);
  // Only 2 by 2 pixels of the requested 3 by 3 exist from (2,2) on, so the source's (3,3) lands at
  // (1,1) and the tile's last row and column keep their fill.
  tile.copyPixels(picture, {2, 2, 3, 3}, {0, 0});
  EXPECT_EQ(tile.getPixel32(0, 0), 0xFF112233u);
  EXPECT_EQ(tile.getPixel32(1, 1), 0xFFABCDEFu);
  EXPECT_EQ(tile.getPixel32(2, 2), 0x00000000u);  // beyond the picture
  engine::PixelBuffer opaque(2, 2, false, 0x00FF0000);
  // A buffer without transparency forces alpha to FF, whatever the fill colour says.
  EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFF0000u);
}

}  // namespace
