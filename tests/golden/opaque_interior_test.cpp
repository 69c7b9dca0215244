// The opaque interiors that let a layer hide what lies under it.
#include <gtest/gtest.h>

#include "engine/render/opaque_interior.h"

namespace {

using engine::PixelBuffer;
using engine::render::IRect;
using engine::render::largestOpaqueRect;
using engine::render::OpaqueInteriors;

struct InteriorCase {
  const char* name;
  void (*paint)(PixelBuffer&);  // on a clear 40 x 30 buffer
  IRect expected;
};

const InteriorCase kInteriorCases[] = {
    {"clear", [](PixelBuffer&) {}, {}},
    {"oneBlock",
     [](PixelBuffer& b) {
       b.fillRect({5, 6, 10, 8}, 0xFF336699);
     },
     {5, 6, 10, 8}},
    // Nearly opaque is not opaque: what is under it shows through.
    {"almostOpaque",
     [](PixelBuffer& b) {
       b.fillRect({0, 0, 40, 30}, 0xFE336699);
     },
     {}},
    {"groundUnderClearSky",
     [](PixelBuffer& b) {
       b.fillRect({0, 12, 40, 18}, 0xFF3A7D44);
     },
     {0, 12, 40, 18}},
    // An L: the wide foot (40 x 10) outweighs the tall leg (8 x 30).
    {"lShape",
     [](PixelBuffer& b) {
       b.fillRect({0, 0, 8, 30}, 0xFF3A7D44);
       b.fillRect({0, 20, 40, 10}, 0xFF3A7D44);
     },
     {0, 20, 40, 10}},
    {"hillWithAHole",
     [](PixelBuffer& b) {
       b.fillRect({0, 10, 40, 20}, 0xFF3A7D44);
       b.setPixel32(20, 15, 0x80FFFFFF);
     },
     {0, 16, 40, 14}},
};

class InteriorTest : public ::testing::TestWithParam<InteriorCase> {};

TEST_P(InteriorTest, FindsTheLargestWhollyOpaqueRectangle) {
  PixelBuffer buffer(40, 30, true, 0);
  GetParam().paint(buffer);
  EXPECT_EQ(largestOpaqueRect(buffer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InteriorTest, ::testing::ValuesIn(kInteriorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpaqueInteriors, AnOpaqueBufferIsOpaqueThroughout) {
  EXPECT_EQ(largestOpaqueRect(PixelBuffer(7, 3, false, 0)), (IRect{0, 0, 7, 3}));
}

TEST(OpaqueInteriors, SearchesPicturesThatHoldButGivesUpOnPicturesThatKeepChanging) {
  OpaqueInteriors interiors;
  PixelBuffer buffer(200, 100, true, 0);
  buffer.fillRect({0, 50, 200, 50}, 0xFF3A7D44);
  std::uint64_t frame = 1;
  // Its first frame shows nothing known; the next one has it.
  EXPECT_TRUE(interiors.of(buffer, frame++).empty());
  EXPECT_EQ(interiors.of(buffer, frame++), (IRect{0, 50, 200, 50}));
  for (const int ridge : {40, 30}) {
    buffer.fillRect({0, static_cast<double>(ridge), 200, 10}, 0xFF3A7D44);
    EXPECT_TRUE(interiors.of(buffer, frame++).empty());
    EXPECT_EQ(interiors.of(buffer, frame++), (IRect{0, ridge, 200, 100 - ridge}));
  }
  // A fourth version: searched three times already, it is taken to hide nothing.
  buffer.fillRect({0, 20, 200, 10}, 0xFF3A7D44);
  interiors.of(buffer, frame++);
  EXPECT_TRUE(interiors.of(buffer, frame++).empty());
  // Small pictures are not worth a search.
  PixelBuffer small(20, 20, false, 0);
  interiors.of(small, frame++);
  EXPECT_TRUE(interiors.of(small, frame++).empty());
}

}  // namespace
