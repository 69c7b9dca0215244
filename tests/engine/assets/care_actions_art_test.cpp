#include <gtest/gtest.h>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"

namespace {

constexpr const char* kSleepClips[] = {"hypoSleeping",  "madmaSleepmc",   "narySleepmc",
                                       "girafeSleepmc", "gazelleSleepmc", "lionSleepmc"};
constexpr const char* kRiggedClips[] = {
    "hippo_poseSick",        "madma_poseUsialSick", "nary_poseSick", "girafe_poseUsialSick",
    "gazelle_poseUsialSick", "lion_poseUsialSick",  "naryForGame"};

// The sleepers breathe (the game stops the hippo on its first frame).
TEST(CareActionsArt, SleepClipsBreathe) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  for (const char* symbol : kSleepClips) {
    const auto clip = lib.createClip(symbol);
    ASSERT_TRUE(clip) << symbol;
    EXPECT_GT(clip->totalFrames(), 1) << symbol;
    EXPECT_TRUE(clip->playing()) << symbol;
  }
}

// The healing and play figures have the usual rig, and the usual figure they
// stand on has the head and spots the game hides.
TEST(CareActionsArt, HealingAndPlayFiguresHaveTheUsualRig) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  for (const char* symbol : kRiggedClips) {
    EXPECT_TRUE(lib.verify(
        symbol, 1, {},
        {"body", "body.ins", "body.ins.d1", "body.ins.d2", "body.ins.d3", "body.ins.d4", "head",
         "head.leftEye", "head.rightEye", "head.leftEye.apple", "head.rightEye.apple",
         "head.leftCloseUp", "head.rightCloseUp", "body.ins.stand.head"}))
        << symbol;
    const auto clip = lib.createClip(symbol);
    const auto head = clip->findAs<engine::Clip>("head");
    ASSERT_TRUE(head) << symbol;
    EXPECT_GT(head->frameOf("sick"), 0) << symbol;
    EXPECT_GT(head->frameOf("eat"), 0) << symbol;
  }
}

// The shape game: the panel's fields, the close button's two frames, the
// catcher and twenty shapes.
TEST(CareActionsArt, ShapeGameHasItsPanelButtonCatcherAndTwentyShapes) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  EXPECT_TRUE(lib.verify("game1HeadMC", 1, {}, {"maxTxt", "score", "score.txt"}));
  EXPECT_TRUE(lib.verify("mainGameBottClose", 2, {}, {}));
  EXPECT_TRUE(lib.verify("game1Toucher", 1, {}, {}));
  EXPECT_TRUE(lib.verify("game1_fugure", 20, {}, {}));
  const auto catcher = lib.createClip("game1Toucher");
  const engine::Rect zone = catcher->bounds(catcher.get());
  EXPECT_LE(zone.y + zone.height, 10);  // it rises from the bottom edge (outline and padding below)
  EXPECT_GE(zone.width, 200);
}

}  // namespace
