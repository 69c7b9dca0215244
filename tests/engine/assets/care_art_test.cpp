#include <gtest/gtest.h>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"

namespace {

// The care scene's habitats cover the canvas; they are centred and cropped
// equally, so a picture at least as large as the canvas never leaves a gap.
TEST(CareArt, HabitatPicturesCoverTheCanvas) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  EXPECT_TRUE(lib.verify("mainBlueFon", 1, {}, {}));
  for (const char* picture : {"greenFon", "LamaFon", "girafeFon", "gazelleFon"}) {
    const auto info = lib.info(picture);
    ASSERT_TRUE(info) << picture;
    EXPECT_GE(info->bitmapWidth, 1600) << picture;
    EXPECT_GE(info->bitmapHeight, 901) << picture;
  }
  const auto base = lib.createClip("mainBlueFon");
  const engine::Rect box = base->bounds(base.get());
  EXPECT_NEAR(box.width, 1600, 1);
  EXPECT_NEAR(box.height, 901, 1);
}

}  // namespace
