#pragma once

// The little SVG the asset library reads itself: numbers, transforms, colours,
// path data and the geometry of basic shapes. It needs them for what must be
// known without drawing anything: the box a piece of art covers, and the
// outlines of hit areas and masks, which become engine shapes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/display/shape.h"

namespace engine::svg {

// Reads the numbers of a list such as "10, 20 -3.5e2" (commas and spaces
// between them); stops at the first thing that is not a number.
std::vector<double> parseNumbers(std::string_view text);
// A length in user units ("12", "12px", "12.5"); other units are not used by
// our art. Falls back when the text is not a number.
double parseLength(std::string_view text, double fallback);

// An SVG transform list ("translate(10 20) rotate(30) scale(2)...").
// Unreadable parts are left out.
Matrix parseTransform(std::string_view text);

// A colour as 0xRRGGBB: #rgb, #rrggbb, rgb(r, g, b) and the common names.
// Nothing for "none", gradients and anything unreadable.
std::optional<std::uint32_t> parseColor(std::string_view text);

// A path as moves, lines and cubic curves (quadratic curves and arcs are
// turned into cubics).
struct PathCommand {
  enum Kind { Move, Line, Cubic, Close } kind = Move;
  Point c1, c2, to;  // c1 and c2 for cubics only
};
using Path = std::vector<PathCommand>;

// Path data ("M 0 0 L 10 0 ..."); as SVG does, a syntax error ends the path.
Path parsePathData(std::string_view d);
Path rectPath(double x, double y, double w, double h, double rx, double ry);
Path ellipsePath(double cx, double cy, double rx, double ry);
Path polyPath(const std::vector<double>& coordinates, bool closed);

Path transformed(const Path& path, const Matrix& m);
// A box that holds the path (its control points, so it may be a little large).
Rect controlBounds(const Path& path);
// Adds the path's contours to a drawing, under its current fill.
void appendTo(const Path& path, Graphics& graphics);

// "a: b; c: d" into pairs.
std::vector<std::pair<std::string, std::string>> parseStyle(std::string_view style);

std::string_view trim(std::string_view s);

}  // namespace engine::svg
