/*
 * Holds the plane geometry the display code is built on: points, rectangles, a bounding box
 * accumulator and 3x3 matrices, in doubles. Matrices compose right to left and carry points
 * through apply; rectangles go corner by corner into a BoundsBuilder, so the result is again
 * axis-aligned. Empty rectangles drop out of unions and transforms, and a matrix that cannot be
 * undone yields no inverse, which callers must check.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace engine {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// An axis-aligned rectangle; empty when its width or height is not positive.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  // The negated test also makes a NaN size count as empty.
  bool empty() const { return !(width > 0 && height > 0); }
  // Half-open: {0, 0, 10, 10} holds (0, 0) but not (10, 5), so a point on an edge shared by two
  // rectangles belongs to one of them.
  bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  bool intersects(const Rect& o) const {
    return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() &&
           o.y < bottom();
  }
  Rect intersection(const Rect& o) const {
    const double l = std::max(x, o.x), t = std::max(y, o.y);
    const double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // Rectangles that merely touch give r == l or b == t and count as disjoint, as in intersects.
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
  // Union that ignores empty rectangles.
  Rect united(const Rect& o) const {
    // Without these checks an empty rectangle at the origin would stretch the union to (0, 0).
    if (empty()) return o;
    if (o.empty()) return *this;
    const double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Accumulates points into their bounding box.
class BoundsBuilder {
 public:
  void add(Point p) {
    minX_ = std::min(minX_, p.x);
    minY_ = std::min(minY_, p.y);
    maxX_ = std::max(maxX_, p.x);
    maxY_ = std::max(maxY_, p.y);
  }
  // The limits start inverted at infinity, so the first point sets both ends. A single point gives
  // true here but a rect of zero size.
  bool any() const { return minX_ <= maxX_; }
  Rect rect() const { return any() ? Rect{minX_, minY_, maxX_ - minX_, maxY_ - minY_} : Rect{}; }

 private:
  double minX_ = std::numeric_limits<double>::infinity();
  double minY_ = std::numeric_limits<double>::infinity();
  double maxX_ = -std::numeric_limits<double>::infinity();
  double maxY_ = -std::numeric_limits<double>::infinity();
};

// A 2D projective transform (row-major 3x3). Plain nodes only ever produce
// affine matrices; a node turned about x or y under perspective produces a
// true homography, which still maps its plane exactly and can be inverted.
struct Matrix {
  std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

  static Matrix identity() { return {}; }
  static Matrix translation(double tx, double ty) { return {{1, 0, tx, 0, 1, ty, 0, 0, 1}}; }
  static Matrix scaling(double sx, double sy) { return {{sx, 0, 0, 0, sy, 0, 0, 0, 1}}; }
  static Matrix rotationDegrees(double degrees) {
    const double r = degrees * M_PI / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {{c, -s, 0, s, c, 0, 0, 0, 1}};
  }

  double operator[](int i) const { return m[i]; }
  bool isAffine() const { return m[6] == 0 && m[7] == 0 && m[8] == 1; }
  // Exact comparison: a rotation by 360 degrees does not pass, since its sine comes out slightly
  // off zero.
  bool isIdentity() const { return *this == Matrix{}; }

  // this * o: applies o first, then this.
  Matrix operator*(const Matrix& o) const {
    // Order matters: translation(10, 0) * scaling(2, 2) sends (1, 1) to (12, 2), the reverse
    // product to (22, 2).
    Matrix r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        r.m[i * 3 + j] = m[i * 3] * o.m[j] + m[i * 3 + 1] * o.m[3 + j] + m[i * 3 + 2] * o.m[6 + j];
    return r;
  }

  Point apply(Point p) const {
    const double w = m[6] * p.x + m[7] * p.y + m[8];
    const double X = m[0] * p.x + m[1] * p.y + m[2];
    const double Y = m[3] * p.x + m[4] * p.y + m[5];
    // An affine matrix has w exactly 1 and skips the perspective division.
    if (w == 1.0) return {X, Y};
    return {X / w, Y / w};
  }

  // Bounding box of a transformed rectangle (its four corners).
  Rect applyToRect(const Rect& r) const {
    if (r.empty()) return {};
    BoundsBuilder b;
    b.add(apply({r.left(), r.top()}));
    b.add(apply({r.right(), r.top()}));
    b.add(apply({r.left(), r.bottom()}));
    b.add(apply({r.right(), r.bottom()}));
    return b.rect();
  }

  std::optional<Matrix> inverted() const {
    const auto& a = m;
    const double c00 = a[4] * a[8] - a[5] * a[7];
    const double c01 = a[5] * a[6] - a[3] * a[8];
    const double c02 = a[3] * a[7] - a[4] * a[6];
    const double det = a[0] * c00 + a[1] * c01 + a[2] * c02;
    // A plane squashed to a line, such as scaling(0, 1), has determinant 0. The limit is absolute,
    // so a uniform scale of 1e-7 (determinant 1e-14) is refused too.
    if (std::abs(det) < 1e-12) return std::nullopt;
    const double k = 1.0 / det;
    return Matrix{{c00 * k, (a[2] * a[7] - a[1] * a[8]) * k, (a[1] * a[5] - a[2] * a[4]) * k,
                   c01 * k, (a[0] * a[8] - a[2] * a[6]) * k, (a[2] * a[3] - a[0] * a[5]) * k,
                   c02 * k, (a[1] * a[6] - a[0] * a[7]) * k, (a[0] * a[4] - a[1] * a[3]) * k}};
  }

  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace engine
