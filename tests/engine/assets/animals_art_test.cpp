#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"

using engine::Clip;
using engine::NodePtr;
using engine::Rect;

namespace {

constexpr double kCanvasWidth = 1600;
constexpr double kCanvasHeight = 901;
// How far the care code moves a pupil from the centre of its eye.
constexpr double kPupilTravel = 14;

// Each animal's usual figure and where the care scene stands it.
struct Animal {
  const char* figure;
  double restX, restY;
};

void PrintTo(const Animal& a, std::ostream* os) {
  *os << a.figure;
}

const Animal kAnimals[] = {
    {"hippo_poseUsial", 800, 901 - 100},   {"madma_poseUsial", 800, 901 - 180},
    {"nary_usial", 800, 901 - 100},        {"girafe_poseUsial", 800, 901 - 250},
    {"gazelle_poseUsial", 800, 901 - 180}, {"lion_poseUsial", 800, 901 - 250},
};

const char* const kPortraits[] = {"portrait_hippo",   "portrait_lama",    "portrait_lemur",
                                  "portrait_giraffe", "portrait_gazelle", "portrait_lion"};

const std::vector<std::string> kEyes = {"head.leftEye", "head.rightEye"};
const std::vector<std::string> kLids = {"head.leftCloseUp", "head.rightCloseUp"};

class AnimalArtTest : public ::testing::TestWithParam<Animal> {
 protected:
  static void SetUpTestSuite() { lib = std::make_unique<engine::AssetLibrary>(POMVALE_ART_DIR); }
  static void TearDownTestSuite() { lib.reset(); }
  std::shared_ptr<Clip> figure() const {
    auto clip = lib->createClip(GetParam().figure);
    clip->stop();
    return clip;
  }
  static std::unique_ptr<engine::AssetLibrary> lib;
};
std::unique_ptr<engine::AssetLibrary> AnimalArtTest::lib;

TEST_P(AnimalArtTest, HasEveryPartTheCareCodeDrives) {
  EXPECT_TRUE(lib->verify(GetParam().figure, 1, {"head:sick", "head:eat"},
                          {"body", "body.ins", "body.ins.d1", "body.ins.d2", "body.ins.d3",
                           "body.ins.d4", "head", "head.leftEye.apple", "head.rightEye.apple",
                           "head.leftCloseUp.ins", "head.rightCloseUp.ins"}));
}

TEST_P(AnimalArtTest, HeadWaitsForTheCodeAndChewsFiveFrames) {
  const auto head = lib->info(GetParam().figure, "head");
  ASSERT_TRUE(head);
  EXPECT_FALSE(head->autoPlay);
  EXPECT_GT(head->frameOf("sick"), 1);
  const int eat = head->frameOf("eat");
  ASSERT_GT(eat, 1);
  EXPECT_GE(head->totalFrames, eat + 4);
}

// A pupil the code moved and a lid it lowered must survive the chewing and
// the change of face.
TEST_P(AnimalArtTest, EyesAndLidsStayTheSameNodesOnEveryHeadFrame) {
  const auto fig = figure();
  const auto head = fig->findAs<Clip>("head");
  ASSERT_TRUE(head);
  std::vector<NodePtr> parts;
  for (const auto& path :
       {"leftEye.apple", "rightEye.apple", "leftCloseUp.ins", "rightCloseUp.ins"})
    parts.push_back(head->find(path));
  for (const auto& p : parts) ASSERT_TRUE(p);
  parts[0]->x = kPupilTravel;
  for (int f = 1; f <= head->totalFrames(); ++f) {
    head->gotoAndStop(f);
    SCOPED_TRACE(f);
    EXPECT_EQ(head->find("leftEye.apple"), parts[0]);
    EXPECT_EQ(head->find("rightEye.apple"), parts[1]);
    EXPECT_EQ(head->find("leftCloseUp.ins"), parts[2]);
    EXPECT_EQ(head->find("rightCloseUp.ins"), parts[3]);
  }
  EXPECT_EQ(parts[0]->x, kPupilTravel);
}

// Each lid starts open at y -10 and is masked by a still outline around its
// eye, and the pupil has room to travel inside that outline.
TEST_P(AnimalArtTest, LidsAreMaskedToTheEyeAndPupilsHaveRoom) {
  const auto fig = figure();
  for (std::size_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(kEyes[side]);
    const NodePtr eye = fig->find(kEyes[side]);
    const NodePtr apple = fig->find(kEyes[side] + ".apple");
    const NodePtr lid = fig->find(kLids[side] + ".ins");
    ASSERT_TRUE(eye && apple && lid);
    EXPECT_EQ(apple->x, 0);
    EXPECT_EQ(apple->y, 0);
    EXPECT_EQ(lid->y, -10);
    ASSERT_TRUE(lid->mask());
    const Rect mask = lid->mask()->bounds(eye.get());
    // The outline is centred on the eye, and stays put when the lid slides.
    EXPECT_NEAR(mask.x + mask.width / 2, 0, 1);
    EXPECT_NEAR(mask.y + mask.height / 2, 0, 1);
    lid->y = 30;
    const Rect moved = lid->mask()->bounds(eye.get());
    EXPECT_EQ(moved.y, mask.y);
    const Rect pupil = apple->bounds(eye.get());
    EXPECT_LE(pupil.width / 2 + kPupilTravel, mask.width / 2);
    EXPECT_LE(pupil.height / 2 + kPupilTravel, mask.height / 2);
  }
}

// Standing at its place in the care scene, the whole animal is on the
// canvas (the open lids are hidden by their masks, so they do not count).
TEST_P(AnimalArtTest, StandsOnItsFeetInsideTheCanvas) {
  const auto fig = figure();
  for (const auto& lid : kLids) fig->find(lid + ".ins")->visible = false;
  const Rect box = fig->bounds(fig.get());
  // Feet on the registration point (the box has a few units of margin).
  EXPECT_NEAR(box.bottom(), 0, 10);
  EXPECT_LT(box.top(), -250);
  const Animal& a = GetParam();
  EXPECT_GE(a.restX + box.left(), 0);
  EXPECT_LE(a.restX + box.right(), kCanvasWidth);
  EXPECT_GE(a.restY + box.top(), 0);
  EXPECT_LE(a.restY + box.bottom(), kCanvasHeight);
}

INSTANTIATE_TEST_SUITE_P(Animals, AnimalArtTest, ::testing::ValuesIn(kAnimals),
                         [](const auto& info) { return std::string(info.param.figure); });

TEST(AnimalArt, HippoIsTheExemplarSize) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  const auto hippo = lib.createClip("hippo_poseUsial");
  for (const auto& lid : kLids) hippo->find(lid + ".ins")->visible = false;
  const Rect box = hippo->bounds(hippo.get());
  EXPECT_GE(box.width, 420);
  EXPECT_LE(box.width, 520);
  EXPECT_GE(box.height, 380);
  EXPECT_LE(box.height, 470);  // 460 and the box's margin
}

TEST(AnimalArt, PortraitsAreHeadsAboutTheirCentre) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  for (const char* name : kPortraits) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(lib.has(name));
    const auto portrait = lib.createClip(name);
    const Rect box = portrait->bounds(portrait.get());
    EXPECT_NEAR(box.width, 200, 40);
    EXPECT_NEAR(box.x + box.width / 2, 0, 20);
    EXPECT_NEAR(box.y + box.height / 2, 0, 20);
  }
}

TEST(AnimalArt, FollowsTheArtConvention) {
  engine::AssetLibrary lib(POMVALE_ART_DIR);
  for (const auto& problem : lib.validate())
    EXPECT_EQ(problem.find("animals/"), std::string::npos) << problem;
}

}  // namespace
