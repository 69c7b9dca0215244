/*
 * Checks that the panel art has the symbols, frame counts and named children listed in a table,
 * then measures the greeting's portraits and the shop's cards. Each table row becomes one
 * parameterised test, and the layout tests form a second suite. Both suites use gArt, which a
 * suite's setup loads from the art folder and its teardown releases, so tests of one suite share a
 * library and must leave it as they found it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"
#include "engine/display/text_field.h"
#include "support/engine_fixture.h"

namespace {

// What the notices, the greeting, the quiz and the shop drive in their art.
struct Driven {
  const char* symbol;
  int frames;
  std::vector<std::string> children;
};

// GoogleTest finds this by argument-dependent lookup and prints the symbol in its messages instead
// of the struct's bytes.
void PrintTo(const Driven& d, std::ostream* os) {
  *os << d.symbol;
}

const Driven kDriven[] = {
    {"infoPanAnimalsActionMC", 1, {"txt", "bott"}},
    {"infoPan1mc", 56, {"dayTxt", "txtBonjour", "bott"}},
    {"infoPanEmpty", 1, {"cont"}},
    {"infoPanNameMc", 1, {"txt"}},
    {"infoPanQuestionsCounterMc", 1, {"txt"}},
    {"infoPanQuestionMc", 1, {"txt"}},
    {"InforPanAnswerMc", 1, {"txt", "shad", "rg", "wr"}},
    {"InforPanResultTextMc", 1, {"txt"}},
    {"NextBottTempMC", 1, {}},
    {"NextBottTempMC2", 1, {}},
    {"NextBottTempMC3", 1, {}},
    {"SHOPpomvaleTemp", 1, {}},
    {"helpBottCloseNew", 1, {}},
    {"shopIcoMc", 18, {}},
    {"shopAnimalsPopUpMc", 6, {}},
};

// Null outside a running suite, so code that runs while tests are being registered, such as the
// name generator below, must not use it.
std::unique_ptr<engine::AssetLibrary> gArt;

class PanelsArt : public test::EngineTest, public ::testing::WithParamInterface<Driven> {
 protected:
  // Runs once before the suite's first test, so the art is read once and not again for every row.
  static void SetUpTestSuite() { gArt = std::make_unique<engine::AssetLibrary>(POMVALE_ART_DIR); }
  static void TearDownTestSuite() { gArt.reset(); }
};

TEST_P(PanelsArt, HasWhatTheCodeDrives) {
  EXPECT_TRUE(gArt->verify(GetParam().symbol, GetParam().frames, {}, GetParam().children));
}

// The symbol becomes part of the test's name, so symbols in the table must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Symbols, PanelsArt, ::testing::ValuesIn(kDriven),
                         [](const auto& info) { return std::string(info.param.symbol); });

class PanelsArtLayout : public test::EngineTest {
 protected:
  static void SetUpTestSuite() { gArt = std::make_unique<engine::AssetLibrary>(POMVALE_ART_DIR); }
  static void TearDownTestSuite() { gArt.reset(); }
};

TEST_F(PanelsArtLayout, EveryGreetingDayShowsItsAnimalsPortrait) {
  // The order must match the greeting's blocks of frames: giraffe, at index 3, has the block that
  // starts at frame 31.
  const char* const portraits[] = {"portrait_hippo",   "portrait_lama",    "portrait_lemur",
                                   "portrait_giraffe", "portrait_gazelle", "portrait_lion"};
  auto greeting = gArt->createClip("infoPan1mc");
  for (int animal = 0; animal < 6; ++animal)
    for (int day = 1; day <= 6; ++day) {
      SCOPED_TRACE("animal " + std::to_string(animal) + " day " + std::to_string(day));
      // Blocks are ten frames long and the first six are visited: animal 0 on day 1 is frame 1,
      // animal 5 on day 6 is frame 56, the clip's last.
      greeting->gotoAndStop(day + 10 * animal);
      auto portrait = std::dynamic_pointer_cast<engine::Clip>(greeting->find("portrait"));
      ASSERT_TRUE(portrait);
      const auto alone = gArt->createClip(portraits[animal]);
      // Both boxes are measured in the portrait's own coordinates, so the place and scale the
      // greeting gives it do not count.
      const engine::Rect drawn = portrait->bounds(portrait.get());
      const engine::Rect own = alone->bounds(alone.get());
      EXPECT_DOUBLE_EQ(drawn.width, own.width);
      EXPECT_DOUBLE_EQ(drawn.height, own.height);
    }
}

TEST_F(PanelsArtLayout, ShopCardsFitTheirGridAndThePictureFillsTheCanvas) {
  const auto picture = gArt->info("SHOPpomvaleTemp");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bitmapWidth, 1600);
  EXPECT_EQ(picture->bitmapHeight, 901);
  auto card = gArt->createClip("shopIcoMc");
  for (int frame = 1; frame <= 18; ++frame) {
    SCOPED_TRACE(frame);
    card->gotoAndStop(frame);
    const engine::Rect box = card->bounds(card.get());
    // Drawn from its top-left corner (only the outline reaches past it); at
    // scale 1.2 a card never reaches its neighbours, 400 apart in a row and
    // 130 apart in a column. (The library's box for words reaches further
    // right than the letters do, so the right edge is checked loosely.)
    EXPECT_GE(box.x, -8);
    EXPECT_GE(box.y, -8);
    // Divided by the scale, the limits are about 333 for the right edge and 108 for the bottom.
    EXPECT_LE(box.right() * 1.2, 400);
    EXPECT_LE(box.bottom() * 1.2, 130);
  }
  auto animal = gArt->createClip("shopAnimalsPopUpMc");
  for (int frame = 1; frame <= 6; ++frame) {
    animal->gotoAndStop(frame);
    EXPECT_LE(animal->bounds(animal.get()).right(), 160) << frame;  // 160 apart in the row
  }
}

}  // namespace
