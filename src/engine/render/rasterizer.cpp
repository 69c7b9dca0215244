/*
 * Draws vector graphics into a premultiplied RGBA image on the CPU. rasterizeGraphics sizes the
 * image from the scaled bounds, then turns each group's fill and line into polygons, has
 * CoverageRasterizer work out how much of each pixel they cover, and blends the colour over what
 * earlier groups left. Strokes are built from overlapping pieces, so they use the non-zero rule,
 * while fills use even-odd. Coverage is fractional along x and sampled at 16 heights within each
 * row.
 */
#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

constexpr int kSubScanlines = 16;

// Stores the span as changes between neighbouring pixels, which render later sums from left to
// right, so a long span costs only four writes. From 1.25 to 3.5 the changes at pixels 1 to 4 are
// +0.75, +0.25, -0.5 and -0.5 times the weight, which sum to 0.75, 1, 0.5 and 0. As xb may equal
// width, delta needs width + 2 elements.
void addSpan(std::vector<float>& delta, int width, double xa, double xb, float weight) {
  xa = std::clamp(xa, 0.0, static_cast<double>(width));
  xb = std::clamp(xb, 0.0, static_cast<double>(width));
  if (xb <= xa) return;
  const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
  const float fa = static_cast<float>(xa - ia), fb = static_cast<float>(xb - ib);
  delta[ia] += weight * (1 - fa);
  delta[ia + 1] += weight * fa;
  delta[ib] -= weight * (1 - fb);
  delta[ib + 1] -= weight * fb;
}

double signedArea(const std::vector<Point>& p) {
  double a = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    a += (p[j].x - p[i].x) * (p[j].y + p[i].y);
  return a / 2;
}

// Gives all stroke pieces the same direction, so that overlaps add up under the non-zero rule.
// Opposite pieces would cancel and leave holes where they meet.
void orient(std::vector<Point>& p) {
  if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
}

std::vector<Point> circle(Point c, double r, double segmentsPerUnit) {
  // Two segments per device pixel of radius, kept within 8 and 96: radius 10 at scale 2 gives 40.
  const int n = std::clamp(static_cast<int>(std::ceil(r * segmentsPerUnit * 2.0)), 8, 96);
  std::vector<Point> pts;
  pts.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  orient(pts);
  return pts;
}

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// Source-over on premultiplied colours: red at alpha 1 and coverage 0.5 on an empty pixel leaves r
// and a at 0.5.
void composite(std::vector<Rgba>& acc, const std::vector<float>& coverage, std::uint32_t rgb,
               double alpha) {
  const float cr = static_cast<float>((rgb >> 16) & 0xFF) / 255.f;
  const float cg = static_cast<float>((rgb >> 8) & 0xFF) / 255.f;
  const float cb = static_cast<float>(rgb & 0xFF) / 255.f;
  const float ca = static_cast<float>(alpha);
  for (std::size_t i = 0; i < acc.size(); ++i) {
    const float c = std::min(coverage[i], 1.f);
    if (c <= 0) continue;
    const float sa = ca * c, keep = 1 - sa;
    Rgba& d = acc[i];
    d.r = cr * sa + d.r * keep;
    d.g = cg * sa + d.g * keep;
    d.b = cb * sa + d.b * keep;
    d.a = sa + d.a * keep;
  }
}

}  // namespace

// The first edge runs from the last point to the first, which closes the polygon. Edges are stored
// with the smaller y first, and winding is -1 when that swapped the ends. Horizontal edges cross
// no sub-scanline and would make the slope divide by zero.
void CoverageRasterizer::addPolygon(const std::vector<Point>& points) {
  if (points.size() < 3) return;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    Point a = points[j], b = points[i];
    if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y)) continue;
    int winding = 1;
    if (a.y > b.y) {
      std::swap(a, b);
      winding = -1;
    }
    edges_.push_back({a.x, a.y, b.y, (b.x - a.x) / (b.y - a.y), winding});
  }
}

std::vector<float> CoverageRasterizer::render(FillRule rule) const {
  std::vector<float> coverage(static_cast<std::size_t>(width_) * height_, 0.f);
  if (edges_.empty() || width_ <= 0 || height_ <= 0) return coverage;
  std::vector<const Edge*> sorted;
  sorted.reserve(edges_.size());
  for (const auto& e : edges_) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(),
            [](const Edge* a, const Edge* b) { return a->y0 < b->y0; });

  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  std::vector<float> delta(static_cast<std::size_t>(width_) + 2);
  std::size_t next = 0;
  const float weight = 1.f / kSubScanlines;
  const int firstRow = std::max(0, static_cast<int>(std::floor(sorted.front()->y0)));
  for (int row = firstRow; row < height_; ++row) {
    if (active.empty() && next >= sorted.size()) break;
    std::fill(delta.begin(), delta.end(), 0.f);
    bool any = false;
    for (int s = 0; s < kSubScanlines; ++s) {
      // Samples the middle of each sixteenth: the first one of row 3 is at 3.03125. An edge counts
      // while y0 <= y < y1, so where one edge ends and the next goes on, the shared point is
      // crossed once, not twice.
      const double y = row + (s + 0.5) / kSubScanlines;
      while (next < sorted.size() && sorted[next]->y0 <= y) active.push_back(sorted[next++]);
      active.erase(
          std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 <= y; }),
          active.end());
      crossings.clear();
      for (const Edge* e : active)
        if (e->y0 <= y) crossings.push_back({e->x0 + (y - e->y0) * e->dxdy, e->winding});
      if (crossings.size() < 2) continue;
      std::sort(crossings.begin(), crossings.end());
      int winding = 0;
      for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        // Even-odd counts crossings, so a contour inside another makes a hole. Non-zero adds up
        // directions and fills until they sum to 0.
        winding += rule == FillRule::EvenOdd ? 1 : crossings[i].second;
        const bool inside = rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
        if (inside) {
          addSpan(delta, width_, crossings[i].first, crossings[i + 1].first, weight);
          any = true;
        }
      }
    }
    if (!any) continue;
    // The running sum turns the changes into coverage: a pixel inside on all 16 sub-scanlines
    // reaches 16 x 1/16 = 1.
    float sum = 0;
    float* out = coverage.data() + static_cast<std::size_t>(row) * width_;
    for (int x = 0; x < width_; ++x) {
      sum += delta[x];
      out[x] = sum;
    }
  }
  return coverage;
}

// Makes a rectangle for each segment and a circle at each point, which gives round joins and ends;
// a single point becomes a dot. The pieces are in local units, so an uneven scale applied later
// stretches the stroke too.
void strokePolygons(const Contour& contour, double halfWidth, double segmentsPerUnit,
                    std::vector<std::vector<Point>>& out) {
  const auto& pts = contour.points;
  if (pts.empty() || halfWidth <= 0) return;
  std::vector<Point> joints;
  joints.reserve(pts.size());
  for (const auto& p : pts)
    if (joints.empty() || !(joints.back() == p)) joints.push_back(p);
  const bool closed = contour.closed && joints.size() > 2;
  if (closed && joints.front() == joints.back()) joints.pop_back();
  const std::size_t segments = closed ? joints.size() : joints.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Point a = joints[i], b = joints[(i + 1) % joints.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len <= 0) continue;
    const double nx = -(b.y - a.y) / len * halfWidth, ny = (b.x - a.x) / len * halfWidth;
    std::vector<Point> quad{
        {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    orient(quad);
    out.push_back(std::move(quad));
  }
  for (const auto& j : joints) out.push_back(circle(j, halfWidth, segmentsPerUnit));
}

ShapeRaster rasterizeGraphics(const Graphics& graphics, double scaleX, double scaleY) {
  ShapeRaster result;
  const Rect bounds = graphics.bounds();
  // Bounds without area still go on when one side is above zero, as for a straight horizontal
  // line.
  if (bounds.empty() && !(bounds.width > 0 || bounds.height > 0)) return result;
  // One spare pixel all round for the anti-aliased edges.
  const int x0 = static_cast<int>(std::floor(bounds.left() * scaleX)) - 1;
  const int y0 = static_cast<int>(std::floor(bounds.top() * scaleY)) - 1;
  const int x1 = static_cast<int>(std::ceil(bounds.right() * scaleX)) + 1;
  const int y1 = static_cast<int>(std::ceil(bounds.bottom() * scaleY)) + 1;
  // Bounds from 0.3 to 10.2 at scale 2 reach from 0.6 to 20.4, so x0 is -1, x1 is 22 and w is 23.
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 64ll * 1024 * 1024) return result;
  result.originX = x0;
  result.originY = y0;

  auto toPixels = [&](Point p) { return Point{p.x * scaleX - x0, p.y * scaleY - y0}; };
  std::vector<Rgba> acc(static_cast<std::size_t>(w) * h);
  CoverageRasterizer raster(w, h);
  // The lower limit keeps 1 / minScale finite. At scales 2 and 0.5, a line of thickness 0 becomes
  // 2 units wide: 1 pixel along y, 4 along x.
  const double minScale = std::max(1e-6, std::min(scaleX, scaleY));
  for (const auto& group : graphics.groups()) {
    if (group.fill && group.fill->alpha > 0) {
      raster.clear();
      std::vector<Point> poly;
      for (const auto& c : group.contours) {
        poly.clear();
        for (const auto& p : c.points) poly.push_back(toPixels(p));
        raster.addPolygon(poly);
      }
      composite(acc, raster.render(FillRule::EvenOdd), group.fill->color, group.fill->alpha);
    }
    if (group.line && group.line->alpha > 0) {
      raster.clear();
      // Thickness in local units, at least one device pixel.
      const double half = std::max(group.line->thickness, 1.0 / minScale) / 2;
      std::vector<std::vector<Point>> polys;
      for (const auto& c : group.contours) strokePolygons(c, half, std::max(scaleX, scaleY), polys);
      for (auto& poly : polys) {
        for (auto& p : poly) p = toPixels(p);
        raster.addPolygon(poly);
      }
      // All the pieces share one coverage pass, so a half-transparent line is not blended twice
      // where they overlap.
      composite(acc, raster.render(FillRule::NonZero), group.line->color, group.line->alpha);
    }
  }
  result.image = Image(w, h);
  // Colours stay multiplied by alpha, as the blend factors in QuadPipeline expect. Adding 0.5
  // rounds to the nearest step, so 0.5 becomes 128.
  std::uint8_t* out = result.image.rgba.data();
  for (const auto& p : acc) {
    out[0] = static_cast<std::uint8_t>(std::clamp(p.r, 0.f, 1.f) * 255.f + 0.5f);
    out[1] = static_cast<std::uint8_t>(std::clamp(p.g, 0.f, 1.f) * 255.f + 0.5f);
    out[2] = static_cast<std::uint8_t>(std::clamp(p.b, 0.f, 1.f) * 255.f + 0.5f);
    out[3] = static_cast<std::uint8_t>(std::clamp(p.a, 0.f, 1.f) * 255.f + 0.5f);
    out += 4;
  }
  return result;
}

}  // namespace engine::render
