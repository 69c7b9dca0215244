#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_library.h"

namespace {

// The pairs game cuts its 6 by 6 card faces of 100 with gaps of 4 from one
// picture, and backs each card with one of six icons.
TEST(CardsArt, ThePictureCoversTheBoardAndEachIconACard) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  ASSERT_TRUE(lib.verify("pic", 1, {}, {}));
  EXPECT_EQ(lib.info("pic")->bitmapWidth, 628);
  EXPECT_EQ(lib.info("pic")->bitmapHeight, 628);
  for (int n = 1; n <= 6; ++n) {
    const std::string icon = "icons" + std::to_string(n);
    ASSERT_TRUE(lib.verify(icon, 1, {}, {})) << icon;
    EXPECT_EQ(lib.info(icon)->bitmapWidth, 100) << icon;
    EXPECT_EQ(lib.info(icon)->bitmapHeight, 100) << icon;
  }
}

TEST(CardsArt, FollowsTheArtConvention) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  for (const auto& problem : lib.validate())
    EXPECT_EQ(problem.find("games/card"), std::string::npos) << problem;
}

}  // namespace
