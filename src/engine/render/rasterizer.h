#pragma once

#include <vector>

#include "engine/core/geometry.h"
#include "engine/display/shape.h"
#include "engine/render/image.h"

namespace engine::render {

enum class FillRule { EvenOdd, NonZero };

// Anti-aliased coverage of polygons: exact horizontal coverage on 16
// sub-scanlines per pixel row, which keeps near-horizontal edges smooth.
class CoverageRasterizer {
 public:
  CoverageRasterizer(int width, int height) : width_(width), height_(height) {}
  // A closed polygon in pixel coordinates (it closes itself).
  void addPolygon(const std::vector<Point>& points);
  void clear() { edges_.clear(); }
  // Coverage 0..1 per pixel, row by row.
  std::vector<float> render(FillRule rule) const;

 private:
  struct Edge {
    double x0, y0, y1, dxdy;
    int winding;
  };
  int width_, height_;
  std::vector<Edge> edges_;
};

// A vector drawing rasterised at a scale: pixel (0, 0) of `image` is the
// drawing's local point (originX, originY) / scale.
struct ShapeRaster {
  Image image;
  int originX = 0, originY = 0;
};

// Draws every group in order (its fill, then its line) at the given scale.
// Lines are at least one pixel wide so hairlines stay visible.
ShapeRaster rasterizeGraphics(const Graphics& graphics, double scaleX, double scaleY);

// The outline polygons of a stroked contour (segments with round joins and
// caps), all wound the same way so a non-zero fill unites them.
void strokePolygons(const Contour& contour, double halfWidth, double segmentsPerUnit,
                    std::vector<std::vector<Point>>& out);

}  // namespace engine::render
