#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"

using engine::Clip;
using engine::Rect;

namespace {

// The shower clips by animal, and the scale the care scene draws them at.
struct ShowerClip {
  const char* symbol;
  double scale;
};

void PrintTo(const ShowerClip& c, std::ostream* os) {
  *os << c.symbol;
}

const ShowerClip kClips[] = {{"hippoShowerMc", 1},     {"madmaShowerMc", 0.7},
                             {"naryShowerMc", 1},      {"girafeShowerMc", 0.6},
                             {"gazelleShowerMc", 0.6}, {"lionShowerMc", 1}};

// The brush area the shower lays over the body, from the clip's origin, in canvas units.
constexpr Rect kBrushArea{-214, -512, 444, 523};

class ShowerArtTest : public ::testing::TestWithParam<ShowerClip> {
 protected:
  static void SetUpTestSuite() { lib = std::make_unique<engine::AssetLibrary>(POMVALE_ART_DIR); }
  static void TearDownTestSuite() { lib.reset(); }
  std::shared_ptr<Clip> clip() const {
    auto c = lib->createClip(GetParam().symbol);
    c->scaleX = c->scaleY = GetParam().scale;
    return c;
  }
  static std::unique_ptr<engine::AssetLibrary> lib;
};
std::unique_ptr<engine::AssetLibrary> ShowerArtTest::lib;

TEST_P(ShowerArtTest, HasTheStillFrameTheWaterAndEveryPartTheShowerDrives) {
  EXPECT_TRUE(
      lib->verify(GetParam().symbol, 3, {"head:sick", "head:eat"},
                  {"body", "body.ins", "head", "head.leftEye.apple", "head.rightEye.apple",
                   "head.leftCloseUp.ins", "head.rightCloseUp.ins", "brush1", "brush2", "brush3"}));
  const auto info = lib->info(GetParam().symbol);
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->autoPlay);  // the code starts the water after the entrance
}

// The brush of each half shows on that half of the brush area, one frame per
// height from the top down; resting, it lies by the feet outside the body.
TEST_P(ShowerArtTest, BrushFramesFollowTheBrushAreaTopToBottom) {
  const auto c = clip();
  const double half = kBrushArea.x + kBrushArea.width / 2;
  for (const char* name : {"brush2", "brush3"}) {
    SCOPED_TRACE(name);
    const auto brush = c->findAs<Clip>(name);
    ASSERT_TRUE(brush);
    ASSERT_GE(brush->totalFrames(), 4);
    const double band = kBrushArea.height / brush->totalFrames();
    for (int f = 1; f <= brush->totalFrames(); ++f) {
      brush->gotoAndStop(f);
      // In canvas units from the feet, as the game's brush area measures.
      Rect r = brush->bounds(c.get());
      const double s = GetParam().scale;
      const double cx = (r.x + r.width / 2) * s, cy = (r.y + r.height / 2) * s;
      EXPECT_NEAR(cy, kBrushArea.y + (f - 0.5) * band, band / 2) << "frame " << f;
      if (std::string(name) == "brush3")
        EXPECT_LT(cx, half);
      else
        EXPECT_GT(cx, half);
    }
  }
  const Rect idle = c->findAs<Clip>("brush1")->bounds(c.get());
  EXPECT_GT((idle.x + idle.width / 2) * GetParam().scale, kBrushArea.x + kBrushArea.width - 20);
}

// Standing in the care scene at (800, 801), the shower and the animal are on the canvas.
TEST_P(ShowerArtTest, ShowerHeadAndAnimalAreOnTheCanvas) {
  const auto c = clip();
  c->x = 800;
  c->y = 801;
  for (const char* lid : {"head.leftCloseUp.ins", "head.rightCloseUp.ins"})
    c->find(lid)->visible = false;
  for (int f : {1, 2}) {
    c->gotoAndStop(f);
    const Rect box = c->bounds(nullptr);
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), 1600);
    EXPECT_GE(box.top(), -40);  // the pipe runs up out of the picture
    EXPECT_LE(box.bottom(), 901);
  }
}

INSTANTIATE_TEST_SUITE_P(Animals, ShowerArtTest, ::testing::ValuesIn(kClips));

TEST(ShowerArt, BubbleHasSeveralVariantsAndTheFileFollowsTheConvention) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  EXPECT_TRUE(lib.verify("hippoShowerBubles", 3, {}, {}));
  for (const auto& problem : lib.validate())
    EXPECT_EQ(problem.find("care/shower"), std::string::npos) << problem;
}

}  // namespace
