#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"

namespace {

// The park grows with the zoo: one picture for each number of animals, from
// the entrance alone to all six habitats.
TEST(MapParkArt, HasAPicturePerAnimalCountWithinTheCanvas) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  EXPECT_TRUE(lib.verify("mapFonBitmap", 1, {}, {}));
  ASSERT_TRUE(lib.verify("mapFonMC", 6, {}, {}));
  // Drawn once at half size into an 800-wide picture: a stroke past the
  // canvas would shift the whole park.
  const auto park = lib.createClip("mapFonMC");
  ASSERT_TRUE(park);
  for (int f = 1; f <= 6; ++f) {
    park->gotoAndStop(f);
    const engine::Rect box = park->bounds(park.get());
    EXPECT_GE(box.x, -0.5) << f;
    EXPECT_GE(box.y, -0.5) << f;
    EXPECT_LE(box.right(), 1600.5) << f;
    EXPECT_LE(box.bottom(), 901.5) << f;
  }
  for (const auto& problem : lib.validate())
    EXPECT_EQ(problem.find("map_park"), std::string::npos) << problem;
}

}  // namespace
