/*
 * Checks the knock-down game's art in two ways: as part of the full library, and loaded from its
 * own files alone. One table of symbols feeds both, so a new row is tested in each. The full
 * library is loaded once per test suite and shared through a global, while each test makes its own
 * clips from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/assets/asset_test_support.h"
#include "engine/display/clip.h"
#include "engine/display/text_field.h"
#include "support/engine_fixture.h"

namespace {

// What the knock-down game's code drives in its art.
struct Driven {
  const char* symbol;
  int frames;
  std::vector<std::string> children;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Driven; a failure
// then names the symbol.
void PrintTo(const Driven& d, std::ostream* os) {
  *os << d.symbol;
}

const Driven kDriven[] = {
    {"KnockDownGameMC", 1, {"background", "screenHolder"}},
    {"StartScreen", 1, {"btnPlay", "btnHowtoPlay", "btnPlay.podl", "btnPlay.label"}},
    {"InstructionScreen", 1, {"btnPlay", "btnMainMenu"}},
    {"LevelScreen", 1, {"thumbHolder"}},
    {"LevelOverScreen",
     1,
     {"txtLevel", "txtMessage", "score", "score.txtScore", "highScore", "highScore.txtHighScore",
      "btnRestartLevel", "btnNextLevel", "btnSelectLevel", "btnMainMenu", "btnAgainLevel"}},
    {"ScreenButtonKAV", 1, {"label", "podl"}},
    {"LevelThumb", 1, {"txtLabel"}},
    {"Cloud", 5, {}},
    {"Bird", 24, {}},
    {"splashBitm", 1, {}},
    {"PlayScreen",
     1,
     {"platformAndBoxHolder", "ballHolder", "seat", "frontThread", "backThread", "gultiFrontHand",
      "gultiBackHand", "ball", "ball.ins", "ballTrailHolder", "txtTime", "txtLevel", "btnRestart",
      "btnRestart.txtLabel", "btnEnd", "btnEnd.txtLabel", "back"}},
    {"KdSeat", 2, {}},
    {"Ball", 1, {"ins"}},
    {"Box", 5, {}},
    {"BallTrailDot", 1, {}},
    {"WallBlock", 1, {}},
    {"Platform", 1, {}},
    {"Wall", 1, {"wallBlockHolder"}},
    {"GameButton", 1, {"txtLabel"}},
};

// Paths are relative to the art directory. A symbol in kDriven must be defined in one of these
// files, or the test that loads them alone fails.
const char* const kOwnFiles[] = {"knockdown/frame.svg", "knockdown/play.svg",
                                 "knockdown/screens.svg"};

// Set only between the suite's set-up and tear-down, so nothing may use it outside a running test.
std::unique_ptr<engine::AssetLibrary> gArt;

class KnockDownArt : public test::EngineTest {
 protected:
  static void SetUpTestSuite() { gArt = std::make_unique<engine::AssetLibrary>(POMVALE_ART_DIR); }
  static void TearDownTestSuite() { gArt.reset(); }
  // The symbol must exist, as the result is used unchecked. Stopping the clip keeps it on its
  // frame while it is measured.
  static std::shared_ptr<engine::Clip> clip(const char* symbol) {
    auto c = gArt->createClip(symbol);
    c->stop();
    return c;
  }
};

class KnockDownArtDriven : public KnockDownArt, public ::testing::WithParamInterface<Driven> {};

TEST_P(KnockDownArtDriven, HasWhatTheCodeDrives) {
  EXPECT_TRUE(gArt->verify(GetParam().symbol, GetParam().frames, {}, GetParam().children));
}

// The symbol doubles as the test's name, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Symbols, KnockDownArtDriven, ::testing::ValuesIn(kDriven),
                         [](const auto& info) { return std::string(info.param.symbol); });

TEST_F(KnockDownArt, OwnFilesFollowTheConventionOnTheirOwn) {
  // Starts empty, so art from the full library cannot fill a gap.
  engine::AssetLibrary own;
  test::loadOnTheirOwn(own, kOwnFiles);
  for (const auto& d : kDriven) EXPECT_TRUE(own.has(d.symbol)) << d.symbol;
}

TEST_F(KnockDownArt, TheBodiesArtMatchesThePhysicsSizes) {
  // Crates are 30 by 30 and platforms 100 by 18 about their centres, wall
  // blocks 20 by 20 from their top.
  // The pictures are centred on their bodies as the physics has them.
  const engine::Rect box = clip("Box")->bounds(nullptr);
  // The middle is the left edge plus half the width: a box from -16 that is 32 wide gives 0.
  EXPECT_NEAR(box.x + box.width / 2, 0, 0.5);
  EXPECT_NEAR(box.y + box.height / 2, 0, 0.5);
  // Leaves less than 12 beyond the crate's 30 for what is drawn past the body; the platform gets
  // the same over its 100.
  EXPECT_LT(box.width, 42);
  const engine::Rect slab = clip("Platform")->bounds(nullptr);
  EXPECT_NEAR(slab.x + slab.width / 2, 0, 0.5);
  EXPECT_LT(slab.width, 112);
  const engine::Rect block = clip("WallBlock")->bounds(nullptr);
  // A block that hangs from its top at 0 and is 20 high has its middle at 10.
  EXPECT_NEAR(block.y + block.height / 2, 10, 0.5);
  const auto info = gArt->info("splashBitm");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->bitmapWidth, 800);
  EXPECT_EQ(info->bitmapHeight, 400);
}

TEST_F(KnockDownArt, TheScreenCatchesThePointerEverywhereAndTheSlingSitsOnItsBodies) {
  auto screen = clip("PlayScreen");
  stage->addChild(screen);
  // Two opposite corners and the middle of the 800 by 400 screen.
  for (engine::Point p : {engine::Point{5, 5}, engine::Point{400, 200}, engine::Point{795, 395}})
    EXPECT_NE(stage->pointerTargetAt(p), nullptr) << p.x << "," << p.y;
  EXPECT_EQ(screen->find("seat")->x, 96);
  EXPECT_EQ(screen->find("seat")->y, 219);
  stage->removeChild(screen.get());
}

}  // namespace
