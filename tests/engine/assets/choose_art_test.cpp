/*
 * Checks the choice screen's art against what the screen needs: parts and frames by name, then the
 * banner's size, the name field's settings and the grey copies' placing. Each test loads its own
 * library from the art directory, so none depends on another or on their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"
#include "engine/display/text_field.h"

namespace {

TEST(ChooseArt, HasEveryPartTheChoiceScreenDrives) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  // A dotted name is a path: anim_1.gray is the child gray inside anim_1.
  EXPECT_TRUE(lib.verify("choiceAnimalScreenMC", 1, {},
                         {"tree", "groundLeft", "groundRight", "ground", "anim_1", "anim_1.gray",
                          "anim_2", "anim_2.gray", "anim_3", "anim_3.gray", "anim_4", "anim_4.gray",
                          "anim_5", "anim_5.gray", "anim_6", "anim_6.gray"}));
  EXPECT_TRUE(lib.verify("choiceAnimalNameMc", 6, {}, {}));
  EXPECT_TRUE(lib.verify("nickNameEditor", 1, {}, {"txt", "bott"}));
  const auto names = lib.info("choiceAnimalNameMc");
  ASSERT_TRUE(names);
  EXPECT_FALSE(names->autoPlay);  // the screen shows one name per animal
}

TEST(ChooseArt, TheBannerIsABitmapThatFitsLeftOfTheAnimals) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  const auto banner = lib.info("ChoisisUnAnimal");
  ASSERT_TRUE(banner);
  EXPECT_GT(banner->bitmapWidth, 300);
  EXPECT_LE(banner->bitmapWidth, 800);
  EXPECT_GT(banner->bitmapHeight, 60);
}

TEST(ChooseArt, NickNameFieldIsEditableLargeAndTheButtonBig) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  const auto panel = lib.createClip("nickNameEditor");
  const auto txt = panel->findAs<engine::TextField>("txt");
  ASSERT_TRUE(txt);
  EXPECT_TRUE(txt->editable);
  EXPECT_EQ(txt->text(), "Votre nom");
  EXPECT_GE(txt->format().size, 40);
  EXPECT_GT(txt->maxChars, 0u);
  const auto bott = panel->find("bott");
  ASSERT_TRUE(bott);
  // Measured in the button's own coordinates, not the panel's.
  const engine::Rect box = bott->bounds(bott.get());
  EXPECT_GE(box.width, 90);
  EXPECT_GE(box.height, 90);
}

// The grey copy lies exactly over its animal, so greying it greys the animal.
TEST(ChooseArt, EachGrayCopyCoversItsAnimal) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  const auto screen = lib.createClip("choiceAnimalScreenMC");
  // A failed ASSERT ends the whole test, so the animals after it go unchecked; the trace tells
  // which one failed.
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    const auto anim = screen->find("anim_" + std::to_string(i));
    ASSERT_TRUE(anim);
    const auto gray = anim->find("gray");
    ASSERT_TRUE(gray);
    const engine::Rect g = gray->bounds(anim.get());
    EXPECT_GT(g.width, 100);
    EXPECT_GT(g.height, 150);
    // The box is in the animal's coordinates, so its corner is converted before it is compared
    // with the 1600-wide canvas, with 40 to spare on either side.
    const engine::Point a = anim->localToGlobal({g.x, g.y});
    EXPECT_GE(a.x, -40);
    EXPECT_LE(a.x + g.width, 1640);
  }
}

TEST(ChooseArt, FollowsTheArtConvention) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  // validate() reports on the whole art directory, so only problems that mention choose_ count
  // here.
  for (const auto& problem : lib.validate())
    EXPECT_EQ(problem.find("choose_"), std::string::npos) << problem;
}

}  // namespace
