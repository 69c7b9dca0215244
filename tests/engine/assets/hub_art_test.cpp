#include <gtest/gtest.h>

#include "engine/assets/asset_library.h"

namespace {

TEST(HubArt, HasTheCloseButtonsTwoFramesAndOneIconPerGame) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  EXPECT_TRUE(lib.verify("helpBottCloseNew", 2, {}, {}));
  EXPECT_TRUE(lib.verify("gamesIcoMc", 3, {}, {}));
  // Icons are big targets for small fingers, the close button too at its half scale.
  const auto icon = lib.createClip("gamesIcoMc")->bounds(nullptr);
  EXPECT_GE(icon.width, 280);
  EXPECT_GE(icon.height, 280);
  const auto close = lib.createClip("helpBottCloseNew")->bounds(nullptr);
  EXPECT_GE(close.width * 0.5, 90);
}

}  // namespace
