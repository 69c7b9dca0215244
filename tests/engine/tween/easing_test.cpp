/*
 * Checks the easing curves as plain functions of a fraction between 0 and 1, then the look-up
 * between curves and their names. The curves are tested at their two ends, at points worked out by
 * hand, and by the symmetries that tie a family's in, out and in-out forms together. The
 * hand-worked points matter because a wrong family can still be symmetric. No clock or tween is
 * involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tween/easing.h"

using engine::Ease;

namespace {

// The end-point and name tests loop over this list, so a curve left out of it is skipped there
// without any failure.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
    Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic, Ease::InCirc,
    Ease::OutCirc,      Ease::InOutCirc, Ease::InElastic,  Ease::OutElastic,
    Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,  Ease::InOutBounce,
};

std::string label(Ease e) {
  return std::string(engine::easeName(e));
}

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (Ease e : kAll) {
    // The start must be exactly 0, while the end is allowed a rounding error.
    EXPECT_EQ(engine::ease(e, 0), 0) << label(e);
    EXPECT_NEAR(engine::ease(e, 1), 1, 1e-12) << label(e);
  }
}

struct Midpoint {
  Ease ease;
  double fraction;
  double expected;
};

// Values worked out by hand from the curves' formulas.
TEST(EasingTest, KnownMidpoints) {
  // For example, InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and InOutCirc at 0.3 is half of that,
  // 0.1. OutBounce at 0.5 lies on the second arc, 0.75 + 0.015625; InBounce is 1 minus that, and
  // InOutBounce at 0.25 is half of InBounce at 0.5.
  const Midpoint table[] = {
      {Ease::Linear, 0.3, 0.3},
      {Ease::InQuad, 0.5, 0.25},
      {Ease::OutQuad, 0.5, 0.75},
      {Ease::InOutQuad, 0.25, 0.125},
      {Ease::InOutQuad, 0.75, 0.875},
      {Ease::InCubic, 0.5, 0.125},
      {Ease::OutCubic, 0.5, 0.875},
      {Ease::InOutCubic, 0.25, 0.0625},
      {Ease::InCirc, 0.6, 0.2},
      {Ease::OutCirc, 0.4, 0.8},
      {Ease::InOutCirc, 0.3, 0.1},
      // Half way the wave is at a sixth of its turn past the peak: 2^-5 * sin(150°).
      {Ease::OutElastic, 0.5, 1 + 0.5 / 32},
      {Ease::InElastic, 0.5, -0.5 / 32},
      {Ease::InOutElastic, 0.5, 0.5},
      {Ease::OutBounce, 0.2, 7.5625 * 0.04},
      {Ease::OutBounce, 0.5, 0.765625},
      {Ease::InBounce, 0.5, 0.234375},
      {Ease::InOutBounce, 0.25, 0.1171875},
  };
  for (const auto& row : table) {
    EXPECT_NEAR(engine::ease(row.ease, row.fraction), row.expected, 1e-12)
        << label(row.ease) << " at " << row.fraction;
  }
}

struct Family {
  Ease in, out, inOut;
  bool inOutIsHalvedIn;  // elastic in-out has a longer period of its own
};

// In and out are each other's mirror, in-out is symmetric about its middle: a sign
// or offset slip in one branch breaks these somewhere along the way.
TEST(EasingTest, InOutAndInOutMirrorEachOther) {
  const Family families[] = {
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
  };
  for (const auto& f : families) {
    for (int i = 1; i < 40; ++i) {
      const double p = i / 40.0;
      // With InQuad at 0.25 this is 0.0625 + 0.9375 = 1.
      EXPECT_NEAR(engine::ease(f.in, p) + engine::ease(f.out, 1 - p), 1, 1e-9)
          << label(f.in) << " at " << p;
      EXPECT_NEAR(engine::ease(f.inOut, p) + engine::ease(f.inOut, 1 - p), 1, 1e-9)
          << label(f.inOut) << " at " << p;
      // Only the first half is compared, as the symmetry check above carries the result to the
      // second. InOutCubic at 0.25 is InCubic at 0.5 halved: 0.125 / 2 = 0.0625.
      if (f.inOutIsHalvedIn && p < 0.5) {
        EXPECT_NEAR(engine::ease(f.inOut, p), engine::ease(f.in, 2 * p) / 2, 1e-12)
            << label(f.inOut) << " at " << p;
      }
    }
  }
}

TEST(EasingTest, NamesFindTheirCurvesWhateverTheCase) {
  for (Ease e : kAll) EXPECT_EQ(engine::easeByName(engine::easeName(e)), e) << label(e);
  EXPECT_EQ(engine::easeName(Ease::InOutCirc), "easeInOutCirc");
  EXPECT_EQ(engine::easeByName("linear"), Ease::Linear);
  EXPECT_EQ(engine::easeByName("EASEOUTBOUNCE"), Ease::OutBounce);
  EXPECT_EQ(engine::easeByName("easeoutquad"), Ease::OutQuad);
  // The look-up answers an unknown or empty name with nullopt, whereas building an Easing from an
  // unknown name throws.
  EXPECT_EQ(engine::easeByName("easeOutBack"), std::nullopt);
  EXPECT_EQ(engine::easeByName(""), std::nullopt);
  EXPECT_THROW(engine::Easing("easeOutWobble"), std::invalid_argument);
}

TEST(EasingTest, DefaultsAreQuadraticEaseOut) {
  const engine::Easing byDefault;
  EXPECT_EQ(byDefault.function(), engine::easingFunction(Ease::OutQuad));
  EXPECT_EQ(engine::regular::easeOut, Ease::OutQuad);
  EXPECT_EQ(engine::Easing("easeInCubic").function(), engine::easingFunction(Ease::InCubic));
  // The cast selects the constructor that takes a function; a null function falls back to the
  // default curve instead of being kept and called.
  const engine::Easing null(static_cast<engine::EasingFunction>(nullptr));
  EXPECT_EQ(null.function(), engine::easingFunction(Ease::OutQuad));
}

}  // namespace
