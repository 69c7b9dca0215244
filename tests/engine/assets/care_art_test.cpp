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

// Every frame and child the menu, the fan, the gauges and the bursts drive.
TEST(CareArt, HasEverySymbolFrameAndChildTheSceneDrives) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  EXPECT_TRUE(lib.verify("ActionIcoMc", 5, {}, {"bott", "ico", "podl", "lock"}));
  EXPECT_TRUE(lib.verify("iconShopMc", 1, {}, {"bott"}));
  EXPECT_TRUE(lib.verify("iconMaplMc", 1, {}, {"map", "bott"}));
  EXPECT_TRUE(lib.verify("iconWheelMc", 1, {},
                         {"bott", "wheel.item01", "wheel.item02", "wheel.item03", "wheel.item04",
                          "wheel.item05", "wheel.item06", "wheel.item07", "wheel.item08"}));
  EXPECT_TRUE(lib.verify("sensorMC", 3, {},
                         {"icon", "line", "line.line", "icon.txt", "icon.animalHeadIco"}));
  EXPECT_TRUE(lib.verify("icoQuizzMc", 1, {}, {}));
  EXPECT_TRUE(lib.verify("userInfoStarMC", 20, {}, {}));
}

// The gauge's icon has the seven kinds, its heads the six animals, its bar
// the six colours.
TEST(CareArt, GaugesHaveAFrameForEveryKindAndAnimal) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  const auto gauge = lib.createClip("sensorMC");
  const auto icon = gauge->findAs<engine::Clip>("icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->totalFrames(), 7);
  icon->gotoAndStop(3);
  const auto head = icon->findAs<engine::Clip>("animalHeadIco");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->totalFrames(), 6);
  const auto bar = gauge->findAs<engine::Clip>("line.line");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->totalFrames(), 6);
}

}  // namespace
