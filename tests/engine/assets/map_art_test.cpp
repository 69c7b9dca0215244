#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"
#include "engine/display/text_field.h"

namespace {

// One picture per habitat, in the map's order: hippo, lama, gazelle, lemur,
// giraffe, lion; the park has one picture per number of animals.
constexpr int kHabitats = 6;

TEST(MapArt, HasEverySymbolFrameAndChildTheMapDrives) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  EXPECT_TRUE(lib.verify("mapFonBitmap", 1, {}, {}));
  EXPECT_TRUE(lib.verify("mapFonMC", kHabitats, {}, {}));
  EXPECT_TRUE(lib.verify("iconShopMc", 1, {}, {"bott"}));
  EXPECT_TRUE(lib.verify("animalRanchoBack", kHabitats, {}, {}));
  EXPECT_TRUE(lib.verify("animalRanchoFront", 1, {}, {"txt"}));
  EXPECT_TRUE(lib.verify("animalHippoForMap", kHabitats, {}, {}));
}

TEST(MapArt, TheMeadowAndTheParkCoverTheCanvas) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  const auto meadow = lib.info("mapFonBitmap");
  ASSERT_TRUE(meadow);
  EXPECT_EQ(meadow->bitmapWidth, 1600);
  EXPECT_EQ(meadow->bitmapHeight, 901);
  // Drawn at half size into an 800-wide picture: the park starts at the top
  // left corner and is as large as the canvas.
  const auto park = lib.createClip("mapFonMC");
  for (int f = 1; f <= kHabitats; ++f) {
    park->gotoAndStop(f);
    const engine::Rect box = park->bounds(park.get());
    EXPECT_NEAR(box.x, 0, 1) << f;
    EXPECT_NEAR(box.y, 0, 1) << f;
    EXPECT_NEAR(box.width, 1600, 1) << f;
    EXPECT_NEAR(box.height, 901, 1) << f;
  }
}

TEST(MapArt, ClipsWaitForTheCodeAndTheSignIsAField) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  for (const char* name : {"mapFonMC", "animalRanchoBack", "animalHippoForMap"}) {
    const auto info = lib.info(name);
    ASSERT_TRUE(info) << name;
    EXPECT_FALSE(info->autoPlay) << name;
  }
  const auto front = lib.createClip("animalRanchoFront");
  const auto txt = front->findAs<engine::TextField>("txt");
  ASSERT_TRUE(txt);
  // The longest sign fits on one line, readable at the map's scale of 0.4.
  txt->setText("Tapotame");
  EXPECT_LE(txt->textWidth(), txt->width());
  EXPECT_GE(txt->format().size * 0.4, 24);
}

// Each animal stands on its feet in its habitat and stays small on the map.
TEST(MapArt, EachMapAnimalIsSmallAndStandsOnItsFeet) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  const auto animals = lib.createClip("animalHippoForMap");
  for (int f = 1; f <= kHabitats; ++f) {
    SCOPED_TRACE(f);
    animals->gotoAndStop(f);
    ASSERT_TRUE(animals->find("figure"));
    const engine::Rect box = animals->bounds(animals.get());
    EXPECT_NEAR(box.bottom(), 0, 10);
    EXPECT_GE(box.height, 200);
    EXPECT_LE(box.height, 320);
    EXPECT_LE(box.width, 330);
  }
}

TEST(MapArt, FollowsTheArtConvention) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  for (const auto& problem : lib.validate())
    EXPECT_EQ(problem.find("map/"), std::string::npos) << problem;
}

}  // namespace
