#include <gtest/gtest.h>

#include "engine/assets/asset_library.h"

namespace {

TEST(FeedingArt, HasFifteenFoodsWithTheirHitAreaAndTheLemursEatFigure) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  EXPECT_TRUE(lib.verify("foodMC", 15, {}, {"bott"}));
  EXPECT_TRUE(lib.verify(
      "naryForEat", 1, {},
      {"body.ins.d1", "body.ins.d2", "body.ins.d3", "body.ins.d4", "head", "head.leftEye.apple",
       "head.rightEye.apple", "head.leftCloseUp.ins", "head.rightCloseUp.ins"}));
  // A food is a big target for a small finger, and each frame holds a picture.
  auto food = lib.createClip("foodMC");
  const auto hit = food->find("bott")->bounds(nullptr);
  EXPECT_GE(hit.width, 90);
  for (int frame = 1; frame <= 15; ++frame) {
    food->gotoAndStop(frame);
    EXPECT_GT(food->numChildren(), 2u) << frame;
  }
}

}  // namespace
