/*
 * Feeds SVG text to the parsers for paths, transforms, colours, lengths and numbers and compares
 * the results with fixed values. Arcs and quadratics come back as cubics, and each path command
 * stores only where it ends, so its start is the end of the one before. Input that cannot be read
 * gives a partial or fallback result: a path keeps what came before the error, an unknown
 * transform is passed over, a colour is nullopt and a length is the caller's default.
 */
#include "engine/assets/svg_geometry.h"

#include <gtest/gtest.h>

#include <optional>

namespace svg = engine::svg;

namespace {

TEST(SvgGeometry, PathDataReadsEveryCommandIntoMovesLinesAndCubics) {
  struct Case {
    const char* d;
    engine::Rect bounds;  // of the control points
    engine::Point end;
  };
  // Control points can lie outside the drawn curve: Q10 20 20 0 becomes a cubic with both of them
  // at y 2/3 * 20 = 40/3, though the curve only reaches 10. T mirrors (5, 10) about (10, 0) to
  // (15, -10), hence the -20/3. The half circles fit a box 10 high because they are split at their
  // furthest point.
  const Case cases[] = {
      {"M10 20 L30 40", {10, 20, 20, 20}, {30, 40}},
      {"m10 20 l20 20 h-30 v-40 z", {0, 0, 30, 40}, {10, 20}},
      {"M0 0 10 0 10 10", {0, 0, 10, 10}, {10, 10}},  // pairs after a move are lines
      {"M0,0L1e1,0l-.5-.5", {0, -0.5, 10, 0.5}, {9.5, -0.5}},
      // A half circle over the top (sweep towards positive angles).
      {"M0 0 A10 10 0 0 1 20 0", {0, -10, 20, 10}, {20, 0}},
      // Flags written against the numbers; a half circle below.
      {"M0 0a5 5 0 1010 0", {0, 0, 10, 5}, {10, 0}},
      // Too small a radius grows to reach the end point.
      {"M0 0 A1 1 0 0 0 20 0", {0, 0, 20, 10}, {20, 0}},
      {"M0 0 Q10 20 20 0", {0, 0, 20, 40.0 / 3}, {20, 0}},
      {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", {0, -10, 20, 20}, {20, 0}},
      {"M0 0 Q5 10 10 0 T20 0", {0, -20.0 / 3, 20, 40.0 / 3}, {20, 0}},
      // A syntax error ends the path where it is.
      {"M0 0 L10 0 X 5 5", {0, 0, 10, 0}, {10, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    const auto path = svg::parsePathData(c.d);
    // Calling back() on an empty path would be undefined, so the test stops here.
    ASSERT_FALSE(path.empty());
    const auto b = svg::controlBounds(path);
    EXPECT_NEAR(b.x, c.bounds.x, 1e-6);
    EXPECT_NEAR(b.y, c.bounds.y, 1e-6);
    EXPECT_NEAR(b.width, c.bounds.width, 1e-6);
    EXPECT_NEAR(b.height, c.bounds.height, 1e-6);
    EXPECT_NEAR(path.back().to.x, c.end.x, 1e-9);
    EXPECT_NEAR(path.back().to.y, c.end.y, 1e-9);
  }
}

TEST(SvgGeometry, ArcsStayOnTheirCircle) {
  const auto path = svg::parsePathData("M0 0 A10 10 0 1 1 0 20");
  ASSERT_EQ(path.back().kind, svg::PathCommand::Cubic);
  // Sample each cubic: every point is 10 from the centre (0, 10).
  for (const auto& c : path) {
    if (c.kind != svg::PathCommand::Cubic) continue;
    // The address difference gives the command's index, which is why c must be a reference into
    // path. The leading move is skipped above, so the index less one stays at 0 or more.
    const auto& p = path[static_cast<std::size_t>(&c - path.data()) - 1].to;
    // 0.125 is exact in binary, so t reaches 1 exactly and the end point is sampled too.
    for (double t = 0; t <= 1; t += 0.125) {
      const double u = 1 - t;
      const double x =
          u * u * u * p.x + 3 * u * u * t * c.c1.x + 3 * u * t * t * c.c2.x + t * t * t * c.to.x;
      const double y =
          u * u * u * p.y + 3 * u * u * t * c.c1.y + 3 * u * t * t * c.c2.y + t * t * t * c.to.y;
      EXPECT_NEAR(std::hypot(x, y - 10), 10, 0.01);
    }
  }
}

TEST(SvgGeometry, TransformListsComposeLeftToRight) {
  struct Case {
    const char* transform;
    engine::Point in, out;
  };
  // The rightmost function meets the point first: scale(2) takes (1, 1) to (2, 2), then the
  // translation gives (12, 22). In the other order it is (11, 21), then (22, 42).
  const Case cases[] = {
      {"translate(10,20) scale(2)", {1, 1}, {12, 22}},
      {"scale(2) translate(10,20)", {1, 1}, {22, 42}},
      {"rotate(90)", {10, 0}, {0, 10}},
      {"rotate(90 10 10)", {20, 10}, {10, 20}},
      {"matrix(1 0 0 1 5 6)", {1, 1}, {6, 7}},
      {"skewX(45)", {0, 10}, {10, 10}},
      {"translate(3)", {0, 0}, {3, 0}},
      {"frobnicate(2) translate(1 1)", {0, 0}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transform);
    const auto p = svg::parseTransform(c.transform).apply(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-9);
    EXPECT_NEAR(p.y, c.out.y, 1e-9);
  }
}

TEST(SvgGeometry, ColoursAndLengths) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> color;
  };
  const Case colors[] = {
      {"#fff", 0xffffff},       {"#4A3222", 0x4a3222},  {" rgb(255, 0, 10) ", 0xff000a},
      {"white", 0xffffff},      {"none", std::nullopt}, {"url(#shade)", std::nullopt},
      {"#12345", std::nullopt}, {"#ggg", std::nullopt}};
  for (const auto& c : colors) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(svg::parseColor(c.text), c.color);
  }
  EXPECT_EQ(svg::parseLength("12.5", 0), 12.5);
  EXPECT_EQ(svg::parseLength("12px", 0), 12);
  // A unit such as em is not converted; the default 7 comes back, as for empty text.
  EXPECT_EQ(svg::parseLength("3em", 7), 7);
  EXPECT_EQ(svg::parseLength("", 7), 7);
  // A sign can start a new number without a separator: -3.5e1+4 reads as -35 and 4.
  EXPECT_EQ(svg::parseNumbers("1,2 -3.5e1+4"), (std::vector<double>{1, 2, -35, 4}));
}

}  // namespace
