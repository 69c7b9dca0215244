/*
 * Records drawing calls as flattened outlines and answers bounds and hit questions from those same
 * points. Style calls store the current fill or line and end the current group; the next call that
 * adds points opens a group with a copy of both, so a later style leaves earlier drawing alone.
 * Contours open just as late, at the pen, on the first line or curve after a move, so moveTo() by
 * itself records nothing.
 */
#include "engine/display/shape.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Enough segments that a chord never strays more than a fraction of a unit,
// even at twice the design scale.
int segmentsFor(double radius) {
  // The gap between chord and arc grows with the radius and shrinks with the square of the count,
  // so the root of the radius is enough: radius 25 gives 30 segments, radius 1 is raised from 6 to
  // 8.
  return std::clamp(static_cast<int>(std::ceil(std::sqrt(std::max(radius, 0.0)) * 6)), 8, 256);
}

void appendArc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double from,
               double to) {
  // Callers pass quarter turns, hence a quarter of the full count. Both ends are included, so n
  // segments give n + 1 points.
  const int n = std::max(2, segmentsFor(std::max(rx, ry)) / 4);
  for (int i = 0; i <= n; ++i) {
    const double a = from + (to - from) * i / n;
    out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  // The clamp makes a point beyond either end measure to that end point. A zero-length segment has
  // t = 0 and measures to a.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool insideEvenOdd(const std::vector<Contour>& contours, Point p) {
  bool inside = false;
  for (const auto& c : contours) {
    const auto& pts = c.points;
    // The first edge comes from the last point, which closes open contours for the fill. Without
    // points j wraps round, but the body never runs.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      // Follows a ray towards larger x and flips at each edge it crosses. The one-sided y test
      // counts a vertex passed between two edges once and rules out horizontal edges, so the
      // division has no zero divisor.
      if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
          p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        inside = !inside;
    }
  }
  return inside;
}

}  // namespace

void Graphics::clear() {
  groups_.clear();
  fill_.reset();
  line_.reset();
  pen_ = {};
  groupOpen_ = contourOpen_ = false;
  // The version goes on counting rather than restarting, so a cleared drawing is not taken for an
  // earlier one.
  ++version_;
}

// Only lowers the flags, so several style changes in a row leave no empty groups behind.
void Graphics::startGroup() {
  groupOpen_ = false;
  contourOpen_ = false;
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
  fill_ = FillStyle{color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0)};
  startGroup();
}

void Graphics::endFill() {
  fill_.reset();
  startGroup();
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha) {
  line_ = LineStyle{std::max(0.0, thickness), color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0)};
  startGroup();
}

void Graphics::noLine() {
  line_.reset();
  startGroup();
}

PathGroup& Graphics::group() {
  if (!groupOpen_) {
    groups_.push_back(PathGroup{fill_, line_, {}});
    groupOpen_ = true;
  }
  // Raised even for a group already open, since the callers are about to add points to it. The
  // returned reference lasts only until another group is pushed.
  ++version_;
  return groups_.back();
}

Contour& Graphics::openContour() {
  PathGroup& g = group();
  if (!contourOpen_) {
    g.contours.push_back(Contour{{pen_}, false});
    contourOpen_ = true;
  }
  return g.contours.back();
}

void Graphics::moveTo(double x, double y) {
  pen_ = {x, y};
  contourOpen_ = false;
}

void Graphics::lineTo(double x, double y) {
  Contour& c = openContour();
  pen_ = {x, y};
  c.points.push_back(pen_);
  // Only an exact return to the first point closes the stroke; the repeated point stays in the
  // list.
  if (c.points.size() > 2 && c.points.front() == pen_) c.closed = true;
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
  Contour& c = openContour();
  const Point a = pen_;
  // The control legs are at least as long as the curve, so this gives segments of about 3 units or
  // less between the limits: legs of 30 and 30 make 20.
  const double length = std::hypot(cx - a.x, cy - a.y) + std::hypot(x - cx, y - cy);
  const int n = std::clamp(static_cast<int>(length / 3), 4, 64);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    c.points.push_back(
        {u * u * a.x + 2 * u * t * cx + t * t * x, u * u * a.y + 2 * u * t * cy + t * t * y});
  }
  pen_ = {x, y};
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  Contour& c = openContour();
  const Point a = pen_;
  const double length = std::hypot(c1x - a.x, c1y - a.y) + std::hypot(c2x - c1x, c2y - c1y) +
                        std::hypot(x - c2x, y - c2y);
  const int n = std::clamp(static_cast<int>(length / 3), 4, 96);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    c.points.push_back(
        {u * u * u * a.x + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * x,
         u * u * u * a.y + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * y});
  }
  pen_ = {x, y};
}

void Graphics::closedShape(std::vector<Point> points) {
  PathGroup& g = group();
  g.contours.push_back(Contour{std::move(points), true});
  // The pen is not moved, so a lineTo() after a rectangle starts a new contour from the earlier
  // pen position.
  contourOpen_ = false;
}

void Graphics::drawRect(double x, double y, double w, double h) {
  closedShape({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  if (eh < 0) eh = ew;
  // The corner sizes are full diameters, capped so that corners cannot overlap: w 100, h 20 and ew
  // 30 with eh left out give rx 15 and ry 10.
  const double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2);
  const double ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
  if (rx <= 0 || ry <= 0) return drawRect(x, y, w, h);
  std::vector<Point> pts;
  // Goes clockwise on screen from the top right corner; the straight sides are the joins between
  // one arc's end and the next one's start.
  appendArc(pts, x + w - rx, y + ry, rx, ry, -M_PI / 2, 0);
  appendArc(pts, x + w - rx, y + h - ry, rx, ry, 0, M_PI / 2);
  appendArc(pts, x + rx, y + h - ry, rx, ry, M_PI / 2, M_PI);
  appendArc(pts, x + rx, y + ry, rx, ry, M_PI, 3 * M_PI / 2);
  closedShape(std::move(pts));
}

void Graphics::drawCircle(double x, double y, double radius) {
  drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
  const double rx = w / 2, ry = h / 2;
  const int n = segmentsFor(std::max(std::abs(rx), std::abs(ry)));
  std::vector<Point> pts;
  pts.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    pts.push_back({x + rx + rx * std::cos(a), y + ry + ry * std::sin(a)});
  }
  closedShape(std::move(pts));
}

Rect Graphics::bounds() const {
  Rect r;
  for (const auto& g : groups_) {
    // A stroke is centred on its outline, so a 4-unit line grows a 10 by 10 box to 14 by 14.
    const double pad = g.line ? g.line->thickness / 2 : 0;
    for (const auto& c : g.contours) {
      BoundsBuilder b;
      for (const auto& p : c.points) b.add(p);
      Rect cr = b.rect();
      if (!b.any()) continue;
      cr = {cr.x - pad, cr.y - pad, cr.width + 2 * pad, cr.height + 2 * pad};
      // A zero-width line still has extent when stroked.
      if (cr.width > 0 || cr.height > 0) r = r.empty() ? cr : r.united(cr);
    }
  }
  return r;
}

bool Graphics::hitTest(Point p) const {
  for (const auto& g : groups_) {
    if (g.fill && insideEvenOdd(g.contours, p)) return true;
    if (g.line) {
      // Thinner lines are tested as if 1 unit wide, so a hairline can still be hit.
      const double half = std::max(g.line->thickness, 1.0) / 2;
      for (const auto& c : g.contours) {
        for (std::size_t i = 1; i < c.points.size(); ++i)
          if (distanceToSegment(p, c.points[i - 1], c.points[i]) <= half) return true;
        // The closing edge is not stored as a pair of neighbouring points, so it is tested
        // separately.
        if (c.closed && c.points.size() > 2 &&
            distanceToSegment(p, c.points.back(), c.points.front()) <= half)
          return true;
      }
    }
  }
  return false;
}

}  // namespace engine
