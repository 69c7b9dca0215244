// The golden scene rendered headless must match the committed pictures.
// To accept a deliberate change, regenerate them with
//   POMVALE_UPDATE_GOLDEN=1 build/<flavour>/tests/golden/render_tests --gtest_filter='Golden*'
// (or `render_golden tests/golden/reference`) and look at every picture first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "golden_scene.h"
#include "golden_sizes.h"
#include "platform/desktop/offscreen.h"
#include "platform/desktop/png.h"

namespace {

// llvmpipe is deterministic, but another Mesa may round a little differently.
constexpr int kChannelTolerance = 12;
// A share of all pixels, so the allowance grows with the picture: 1600 x 901 is 1,441,600 pixels,
// of which 2,883 may differ and 2,884 fail.
constexpr double kMaxDifferingShare = 0.002;

struct Difference {
  long long differing = 0;
  int worst = 0;
  engine::PixelBuffer map{0, 0};
};

// Walks the size of `actual` and reads `expected` at the same coordinates, so the caller must
// check that the sizes match first.
Difference compare(const engine::PixelBuffer& actual, const engine::PixelBuffer& expected) {
  Difference d;
  d.map = engine::PixelBuffer(actual.width(), actual.height(), false, 0xFFFFFF);
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const std::uint32_t a = actual.getPixel32(x, y), e = expected.getPixel32(x, y);
      int worst = 0;
      // Takes the four 8-bit channels from the lowest up, alpha last. Both are cast to int before
      // subtracting, since an unsigned 0x10 - 0x20 would wrap instead of giving -16.
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((e >> shift) & 0xFF)));
      d.worst = std::max(d.worst, worst);
      // A pixel counts once however many channels are off: a worst difference of 12 passes, 13
      // counts. `d.worst` also takes in differences within the tolerance.
      if (worst > kChannelTolerance) {
        ++d.differing;
        d.map.setPixel32(x, y, 0xFF0000);
      }
    }
  return d;
}

class Golden : public ::testing::TestWithParam<golden::Size> {};

TEST_P(Golden, SceneMatchesReference) {
  const golden::Size size = GetParam();
  platform::OffscreenRenderer renderer(size.width, size.height);
  engine::Clock clock;
  auto stage = golden::buildScene(clock);
  const engine::PixelBuffer actual = renderer.capture(*stage);
  const std::string reference = std::string(POMVALE_GOLDEN_DIR) + "/" + size.file;

  // Only the first character is tested, so an empty value or "0" still compares. After writing,
  // the test skips, as comparing with the file just written would prove nothing.
  if (const char* update = std::getenv("POMVALE_UPDATE_GOLDEN"); update && *update == '1') {
    ASSERT_TRUE(platform::savePng(actual, reference));
    GTEST_SKIP() << "wrote " << reference;
  }
  const auto expected = platform::loadPng(reference);
  ASSERT_TRUE(expected) << "missing reference " << reference;
  ASSERT_EQ(expected->width(), actual.width());
  ASSERT_EQ(expected->height(), actual.height());

  const Difference d = compare(actual, *expected);
  const double share =
      static_cast<double>(d.differing) / (static_cast<double>(actual.width()) * actual.height());
  // The width alone tells the saved files apart, so each entry in kSizes needs its own.
  if (share > kMaxDifferingShare) {
    const std::string base = ::testing::TempDir() + "golden_" + std::to_string(size.width);
    platform::savePng(actual, base + "_actual.png");
    platform::savePng(d.map, base + "_diff.png");
    ADD_FAILURE() << d.differing << " pixels differ (worst channel by " << d.worst << "); see "
                  << base << "_actual.png and " << base << "_diff.png";
  }

  // A second frame draws the same picture from its caches.
  const engine::PixelBuffer again = renderer.capture(*stage);
  // No share is allowed here: one pixel beyond the channel tolerance fails.
  EXPECT_EQ(compare(again, actual).differing, 0);
}

// Test names may hold only letters, digits and underscores, hence "1600x901".
INSTANTIATE_TEST_SUITE_P(Sizes, Golden, ::testing::ValuesIn(golden::kSizes),
                         [](const ::testing::TestParamInfo<golden::Size>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
