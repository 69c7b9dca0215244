#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/display/node.h"

namespace engine {

struct FillStyle {
  std::uint32_t color = 0;  // 0xRRGGBB
  double alpha = 1;
  friend bool operator==(const FillStyle&, const FillStyle&) = default;
};

struct LineStyle {
  double thickness = 1;
  std::uint32_t color = 0;
  double alpha = 1;
  friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

// One outline of a path, flattened to points (curves already subdivided).
struct Contour {
  std::vector<Point> points;
  bool closed = false;  // closed for the stroke; a fill always closes
};

// Contours drawn with one fill and one line style. The fill uses the even-odd
// rule over all its contours, so a contour inside another makes a hole.
struct PathGroup {
  std::optional<FillStyle> fill;
  std::optional<LineStyle> line;
  std::vector<Contour> contours;
};

// Vector drawing commands, recorded as flattened paths.
class Graphics {
 public:
  void clear();
  void beginFill(std::uint32_t color, double alpha = 1);
  void endFill();
  void lineStyle(double thickness, std::uint32_t color = 0, double alpha = 1);
  void noLine();

  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double cx, double cy, double x, double y);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double ellipseWidth,
                     double ellipseHeight = -1);
  void drawCircle(double x, double y, double radius);
  void drawEllipse(double x, double y, double w, double h);

  const std::vector<PathGroup>& groups() const { return groups_; }
  bool empty() const { return groups_.empty(); }
  Rect bounds() const;
  // Covered by a fill (even-odd) or within a line's half thickness.
  bool hitTest(Point p) const;
  std::uint64_t version() const { return version_; }

 private:
  PathGroup& group();
  Contour& openContour();
  void startGroup();
  void closedShape(std::vector<Point> points);

  std::vector<PathGroup> groups_;
  std::optional<FillStyle> fill_;
  std::optional<LineStyle> line_;
  Point pen_;
  bool groupOpen_ = false;
  bool contourOpen_ = false;
  std::uint64_t version_ = 0;
};

// A node that shows vector drawing.
class Shape : public Node {
 public:
  Graphics& graphics() {
    markContentChanged();
    return graphics_;
  }
  const Graphics& graphics() const { return graphics_; }
  Rect ownBounds() const override { return graphics_.bounds(); }
  bool hitsOwnContent(Point local) const override { return graphics_.hitTest(local); }

 private:
  Graphics graphics_;
};

}  // namespace engine
