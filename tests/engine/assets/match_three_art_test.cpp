/*
 * Checks the match-three art by loading its one SVG document into an empty library, so that no
 * other art file can supply a missing symbol. The fixture's constructor reads the text and keeps
 * the result of addDocument in loaded; the tests then ask the same library for sizes, frames,
 * children and bounds. Only the first test asserts loaded, so a failed load shows there directly
 * and in the others as missing symbols.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/display/clip.h"
#include "support/engine_fixture.h"

namespace {

// The match-three game's own art file, loaded alone.
class MatchThreeArt : public test::EngineTest {
 protected:
  MatchThreeArt() {
    // A file that cannot be opened does not stop the fixture: text stays empty and addDocument
    // gets an empty string.
    std::ifstream in(std::string(POMVALE_ART_DIR) + "/games/match_three.svg");
    std::stringstream text;
    text << in.rdbuf();
    loaded = art.addDocument("games/match_three.svg", text.str());
  }
  engine::AssetLibrary art;
  bool loaded = false;
};

TEST_F(MatchThreeArt, FollowsTheConventionOnItsOwn) {
  ASSERT_TRUE(loaded);
  EXPECT_EQ(art.validate(), std::vector<std::string>{});
}

TEST_F(MatchThreeArt, HasEveryBitmapTheBoardComposesAtItsSize) {
  struct Bitmap {
    std::string symbol;
    int width, height;
  };
  std::vector<Bitmap> bitmaps = {
      {"podlElemSelected", 60, 60}, {"randomBitm", 200, 200}, {"coinChips", 100, 100}};
  for (int k = 1; k <= 6; ++k) {
    bitmaps.push_back({"podlElem" + std::to_string(k), 60, 60});
    bitmaps.push_back({"fruitIco_0" + std::to_string(k), 60, 60});
  }
  // Size 0 means the coin's size is free: the loop then asks only for a width above 0.
  for (const char* coin : {"coin5", "coin10", "coin20"}) bitmaps.push_back({coin, 0, 0});
  for (const auto& b : bitmaps) {
    SCOPED_TRACE(b.symbol);
    const auto info = art.info(b.symbol);
    ASSERT_TRUE(info);
    EXPECT_GT(info->bitmapWidth, 0);
    if (b.width) {
      EXPECT_EQ(info->bitmapWidth, b.width);
      EXPECT_EQ(info->bitmapHeight, b.height);
    }
  }
  // The chip's window of radius 38 lies within its plate.
  EXPECT_GE(art.info("coinChips")->bitmapWidth, 2 * 38);
}

TEST_F(MatchThreeArt, TheCellHasItsHighlightAndTheFiresTheirFrames) {
  EXPECT_TRUE(art.verify("gamePodlSlice", 1, {}, {"select"}));
  EXPECT_TRUE(art.verify("fireGoriz", 2, {}, {}));
  EXPECT_TRUE(art.verify("fireVert", 2, {}, {}));
  // A row's fire spans the board from its middle; a column's hangs from the top.
  const auto row = art.createClip("fireGoriz");
  const auto rowBox = row->bounds(row.get());
  EXPECT_NEAR(rowBox.x, -270, 12);  // strokes and flame tips reach past it
  EXPECT_NEAR(rowBox.right(), 270, 12);
  // From 30 to 90 is 60 units, the height of one podlElem bitmap.
  EXPECT_LE(rowBox.top(), 30);
  EXPECT_GE(rowBox.bottom(), 90);
  const auto column = art.createClip("fireVert");
  const auto columnBox = column->bounds(column.get());
  EXPECT_NEAR(columnBox.y, 0, 12);
  EXPECT_NEAR(columnBox.bottom(), 540, 12);
  EXPECT_LE(columnBox.x, -30);
  EXPECT_GE(columnBox.right(), 30);
}

}  // namespace
