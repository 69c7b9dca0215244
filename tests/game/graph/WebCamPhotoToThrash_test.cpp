/*
 * Tests an effect that cuts a picture into tiles and lets them fall until the last has left the
 * area, then tells its owner. Frames are advanced by hand, and positions are read from the tiles'
 * bitmaps. The tests cover the cutting, the fall of each tile, the single report at the end and an
 * early stop that reports nothing.
 */
#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "game/graph/WebCamPhotoToThrash.h"

using game::WebCamPhotoToThrash;

namespace {

// Counts the reports, so that a second one shows up as well as a missing one.
struct Owner : game::ThrashOwner {
  void thrashReady() override { ++calls; }
  int calls = 0;
};

class ThrashTest : public ::testing::Test {
 protected:
  void frame() { ctx.clock().advanceToNextFrame(); }
  engine::Context ctx;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(ThrashTest, CutsWholeTilesRowByRowAndLeavesTheRemainderUncovered) {
  auto picture = std::make_shared<engine::PixelBuffer>(800, 600, false, 0xFF336699);
  auto effect = WebCamPhotoToThrash::create(owner, picture, 800, 600, 100, 100);
  ASSERT_EQ(effect->tiles().size(), 48u);
  // Tiles are stored row by row with eight columns, so index 9 is 1 * 8 + 1.
  EXPECT_EQ(effect->tiles()[9].x, 100);  // second row, second column
  EXPECT_EQ(effect->tiles()[9].y, 100);
  // One child serves as the mask of the other.
  EXPECT_EQ(effect->numChildren(), 2u);
  EXPECT_EQ(effect->childAt(0)->mask(), effect->childAt(1));

  auto odd = WebCamPhotoToThrash::create(owner, picture, 250, 130, 100, 100);
  EXPECT_EQ(odd->tiles().size(), 2u);  // one row of two; the rest stays uncovered
}

TEST_F(ThrashTest, TileBeyondThePictureStaysTransparent) {
  auto picture = std::make_shared<engine::PixelBuffer>(150, 100, false, 0xFF336699);
  auto effect = WebCamPhotoToThrash::create(owner, picture, 200, 100, 100, 100);
  const auto& second = *effect->tiles()[1].b->buffer();
  EXPECT_EQ(second.getPixel32(10, 10), 0xFF336699u);
  // The second tile starts at picture x 100, so its column 60 would be x 160, past the picture's
  // width of 150. Column 10 is x 110 and still has colour.
  EXPECT_EQ(second.getPixel32(60, 10), 0x00000000u);
}

TEST_F(ThrashTest, TilesFallWithTheirOwnSpeedAndAcceleration) {
  auto picture = std::make_shared<engine::PixelBuffer>(100, 100);
  auto effect = WebCamPhotoToThrash::create(owner, picture, 100, 100, 100, 100);
  const auto& t = effect->tiles()[0];
  const double s = t.d_speed, a = t.a_d_speed;
  EXPECT_GE(s, 1);
  EXPECT_LT(s, 2);
  EXPECT_GE(a, 1);
  EXPECT_LT(a, 2);
  frame();
  frame();
  frame();
  // After n frames: n s + a n (n + 1) / 2.
  EXPECT_DOUBLE_EQ(effect->tiles()[0].b->y, 3 * s + a * 6);
  EXPECT_EQ(effect->tiles()[0].b->x, 0);
}

TEST_F(ThrashTest, OwnerIsToldOnceWhenTheLastTileHasLeft) {
  auto picture = std::make_shared<engine::PixelBuffer>(800, 600);
  auto effect = WebCamPhotoToThrash::create(owner, picture, 800, 600, 100, 100);
  std::vector<std::shared_ptr<engine::Bitmap>> nodes;
  // The bitmaps are held here because the effect drops its children when it finishes, and their
  // final positions are still checked afterwards.
  for (const auto& t : effect->tiles()) nodes.push_back(t.b);
  int frames = 0;
  while (owner->calls == 0 && frames < 1000) {
    frame();
    ++frames;
    if (owner->calls == 0) {
      // Until the report comes, some tile must still be above the lower edge; otherwise the report
      // is late.
      bool allOut = true;
      for (const auto& n : nodes) allOut = allOut && n->y >= 600;
      EXPECT_FALSE(allOut) << "frame " << frames;
    }
  }
  EXPECT_EQ(owner->calls, 1);
  EXPECT_EQ(effect->numChildren(), 0u);
  for (const auto& n : nodes) EXPECT_GE(n->y, 600);
  // A tile needs at least 600 = n s + a n(n+1)/2 with s, a < 2: 24 frames or more.
  EXPECT_GE(frames, 24);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(owner->calls, 1);
}

TEST_F(ThrashTest, ToDeleteStopsTheFallWithoutTellingTheOwner) {
  auto picture = std::make_shared<engine::PixelBuffer>(200, 200);
  auto effect = WebCamPhotoToThrash::create(owner, picture, 200, 200, 100, 100);
  frame();
  // Taken before the stop, so the check does not depend on the effect keeping its tile list.
  auto tile = effect->tiles()[0].b;
  const double y = tile->y;
  effect->to_delete();
  for (int i = 0; i < 200; ++i) frame();
  EXPECT_EQ(tile->y, y);
  EXPECT_EQ(owner->calls, 0);
  // Stopping freezes the picture but leaves both children in place; clearing the view is left to
  // the caller.
  EXPECT_EQ(effect->numChildren(), 2u);
}

}  // namespace
