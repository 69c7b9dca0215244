/*
 * Checks the arithmetic of a named 2D vector whose y axis points down, as on a screen: length,
 * angles, sums, normals and the line through a point. The tests work on plain values with no clock
 * or stage, and allow a small tolerance where sines, cosines or roots round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/graph/KavVector.h"

using game::KavVector;

namespace {

TEST(KavVectorTest, SetLengthScalesOrStartsAlongX) {
  // A zero vector has no direction, so it takes the x axis. A negative length flips the vector:
  // (3, 4) has direction (0.6, 0.8), and -10 times that is (-6, -8).
  struct Case {
    double x, y, length, wantX, wantY;
  } cases[] = {
      {0, 0, 5, 5, 0},
      {3, 4, 5, 3, 4},
      {3, 4, -10, -6, -8},
      {0, -2, 1, 0, -1},
  };
  for (const auto& c : cases) {
    KavVector v(c.x, c.y, "v");
    v.vSetLength(c.length);
    EXPECT_NEAR(v.x, c.wantX, 1e-12) << c.x << "," << c.y << " -> " << c.length;
    EXPECT_NEAR(v.y, c.wantY, 1e-12) << c.x << "," << c.y << " -> " << c.length;
  }
}

TEST(KavVectorTest, AnglesUseScreenAxes) {
  const KavVector up(0, -1, "up");
  EXPECT_DOUBLE_EQ(up.vGetAngle(), -90);
  // The absolute form wraps a negative angle by a full turn, here -90 + 360.
  EXPECT_DOUBLE_EQ(up.vGetAngleAbs(), 270);
  EXPECT_DOUBLE_EQ(KavVector(-1, 0, "left").vGetAngle(), 180);
  EXPECT_DOUBLE_EQ(KavVector(1, 0, "right").vGetAngleAbs(), 0);

  KavVector v(10, 0, "v");
  v.vRotate(90);  // clockwise on screen: right becomes down
  EXPECT_NEAR(v.x, 0, 1e-12);
  EXPECT_NEAR(v.y, 10, 1e-12);
  // Only the direction changes; the length of 10 survives.
  v.vSetAngle(180);
  EXPECT_NEAR(v.x, -10, 1e-12);
  EXPECT_NEAR(v.y, 0, 1e-12);
}

TEST(KavVectorTest, AngleBetweenVectors) {
  auto at = [](double degrees) {
    KavVector v(1, 0, "v");
    v.vSetAngle(degrees);
    return v;
  };
  // The result is the other angle minus this one, taken the short way round: 350 - 10 = 340
  // becomes -20.
  EXPECT_NEAR(at(10).vAngleBetweenAbs(at(350)), -20, 1e-9);
  EXPECT_NEAR(at(350).vAngleBetweenAbs(at(10)), 20, 1e-9);
  EXPECT_NEAR(at(30).vAngleBetween(at(120)), 90, 1e-9);
  // Parallel vectors meet at 0 even when rounding pushes the cosine past 1.
  const KavVector odd(0.1, 0.7, "odd");
  EXPECT_DOUBLE_EQ(odd.vAngleBetween(odd.vScaleNew(3, "k")), 0);
  // A zero length makes the cosine 0 / 0, so callers get NaN rather than an angle.
  EXPECT_TRUE(std::isnan(KavVector(0, 0, "z").vAngleBetween(at(0))));
}

TEST(KavVectorTest, ArithmeticInPlaceAndNew) {
  KavVector a(1, 2, "a");
  const KavVector b(10, 20, "b");
  const KavVector sum = a.vPlusNew(b, "sum");
  EXPECT_EQ(sum.v_name, "sum");
  EXPECT_TRUE(sum.vEquals(KavVector(11, 22, "x")));
  EXPECT_TRUE(a.vEquals(KavVector(1, 2, "a")));  // untouched
  a.vMinus(b);
  EXPECT_TRUE(a.vEquals(KavVector(-9, -18, "")));
  a.vNegate();
  a.vScale(0.5);
  EXPECT_TRUE(a.vEquals(KavVector(4.5, 9, "")));
  EXPECT_DOUBLE_EQ(a.vDot(b), 45 + 180);
  const KavVector n = b.vGetNormal("n");
  // The normal of (x, y) is (-y, x), with the length kept.
  EXPECT_TRUE(n.vEquals(KavVector(-20, 10, "")));
  EXPECT_DOUBLE_EQ(KavVector(3, 4, "").vGetLength(), 5);
}

TEST(KavVectorTest, LineFormulaThroughAPoint) {
  struct Case {
    double x, y, px, py, a, b;
  } cases[] = {
      {0, 5, 123, 456, 1000000, 0},  // vertical, whatever the point
      {4, 0, 7, 9, 0, 9},
      {2, 4, 1, 1, 2, -1},
  };
  for (const auto& c : cases) {
    // For a direction (2, 4) through (1, 1) the slope is 4 / 2 = 2 and the offset 1 - 2 * 1 = -1.
    // A vertical direction has no slope, so it gets the fixed pair 1000000 and 0.
    const auto f = KavVector(c.x, c.y, "d").getLineFormula(c.px, c.py);
    EXPECT_DOUBLE_EQ(f.a, c.a);
    EXPECT_DOUBLE_EQ(f.b, c.b);
  }
}

}  // namespace
