/*
 * Draws a display tree onto a cairo context, depth first and parents before children. paintTree
 * cancels the root's own transform and hands over to paint, which multiplies matrices on the way
 * down, picks a painter by node type and then recurses. The painters get a complete
 * node-to-surface matrix and set it outright, so none of them relies on the matrix left by the one
 * before. Clip, dash and fill rule do live on in the shared context, which is why paint brackets
 * each drawn node with a save and a restore.
 */
#include "gallery/tree_painter.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/art_nodes.h"
#include "engine/display/pixel_buffer.h"
#include "engine/display/raster_node.h"
#include "engine/display/shape.h"
#include "engine/display/text_field.h"

namespace gallery {

namespace {

using engine::Matrix;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The engine matrix is stored by rows, with the translation in m[2] and m[5], while cairo takes
// its values by columns, hence the shuffled indices. The call replaces the current matrix instead
// of adding to it, so m must already lead all the way to the surface.
void setMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m[0], m[3], m[1], m[4], m[2], m[5]);
  cairo_set_matrix(cr, &cm);
}

void setColor(cairo_t* cr, std::uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                        (rgb & 0xff) / 255.0, alpha);
}

// Cairo wants premultiplied pixels; the engine keeps them straight.
Surface surfaceOf(const engine::PixelBuffer& buffer) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, buffer.width(), buffer.height()));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Cairo must finish its pending drawing before the bytes are touched directly, and must be told
  // afterwards that they changed.
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  const auto& px = buffer.pixels();
  for (int y = 0; y < buffer.height(); ++y) {
    // The stride counts bytes and may be larger than width * 4, so each row start is computed in
    // bytes before the cast to pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < buffer.width(); ++x) {
      const std::uint32_t p =
          px[static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer.width()) +
             static_cast<std::size_t>(x)];
      // An opaque buffer's top byte is ignored and taken as 255.
      const std::uint32_t a = buffer.transparent() ? p >> 24 : 255;
      // Adding 127 rounds to the nearest value: c = 200 with a = 127 gives 25527 / 255 = 100,
      // where the exact result is 99.6. With a = 255 the channel comes out unchanged.
      const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] =
          (a << 24) | (pre((p >> 16) & 0xff) << 16) | (pre((p >> 8) & 0xff) << 8) | pre(p & 0xff);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

void paintPixels(cairo_t* cr, const engine::PixelBuffer& buffer, const engine::Rect& area,
                 const Matrix& m) {
  Surface s = surfaceOf(buffer);
  if (!s) return;
  setMatrix(cr, m);
  cairo_translate(cr, area.x, area.y);
  // Buffer pixels are stretched to fill the area: 100 pixels across an area 50 wide gives a scale
  // of 0.5.
  cairo_scale(cr, area.width / buffer.width(), area.height / buffer.height());
  cairo_set_source_surface(cr, s.get(), 0, 0);
  // The filter belongs to the source pattern, so it has to be set after the source is chosen.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
}

// Appends to the current path without starting a new one, so callers can gather several groups
// into one path and must call cairo_new_path themselves first.
void tracePath(cairo_t* cr, const engine::PathGroup& group) {
  for (const auto& c : group.contours) {
    if (c.points.empty()) continue;
    cairo_move_to(cr, c.points[0].x, c.points[0].y);
    for (std::size_t i = 1; i < c.points.size(); ++i)
      cairo_line_to(cr, c.points[i].x, c.points[i].y);
    if (c.closed) cairo_close_path(cr);
  }
}

void paintGraphics(cairo_t* cr, const engine::Graphics& g, const Matrix& m) {
  setMatrix(cr, m);
  // With the even-odd rule a contour inside another of the same group cuts a hole.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (const auto& group : g.groups()) {
    if (group.fill && group.fill->alpha > 0) {
      cairo_new_path(cr);
      tracePath(cr, group);
      setColor(cr, group.fill->color, group.fill->alpha);
      cairo_fill(cr);
    }
    if (group.line && group.line->alpha > 0) {
      // cairo_fill used up the path, so the stroke has to trace it again.
      cairo_new_path(cr);
      tracePath(cr, group);
      setColor(cr, group.line->color, group.line->alpha);
      // The node's matrix is still set, so thickness is in local units: the minimum of 0.5 becomes
      // one pixel at scale 2.
      cairo_set_line_width(cr, std::max(group.line->thickness, 0.5));
      cairo_stroke(cr);
    }
  }
}

void outline(cairo_t* cr, const engine::Graphics& g, const Matrix& m) {
  setMatrix(cr, m);
  cairo_new_path(cr);
  for (const auto& group : g.groups()) tracePath(cr, group);
  // Cairo keeps path points already transformed, so resetting the matrix here leaves the outline
  // in place but makes the line width and dashes count in surface units, whatever the node's
  // scale.
  cairo_identity_matrix(cr);
  const double dash[] = {6, 4};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 1.5);
  cairo_set_source_rgba(cr, 0.85, 0.1, 0.6, 0.8);
  cairo_stroke(cr);
  // Children are painted before the node's state is restored, so a dash left on would carry over
  // into their strokes.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void paintText(cairo_t* cr, const engine::TextField& t, const Matrix& m, bool guides) {
  setMatrix(cr, m);
  const auto& f = t.format();
  cairo_select_font_face(cr, f.font.c_str(), CAIRO_FONT_SLANT_NORMAL,
                         f.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, f.size);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  setColor(cr, f.color, 1);
  for (const auto& line : t.lines()) {
    const std::string text = t.text().substr(line.begin, line.end - line.begin);
    // Cairo places text by its baseline, so the font's ascent is added to the line's y.
    cairo_move_to(cr, line.x, line.y + fe.ascent);
    cairo_show_text(cr, text.c_str());
  }
  if (!guides) return;
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, t.width(), t.height());
  cairo_identity_matrix(cr);
  const double dash[] = {2, 3};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 0.1, 0.4, 0.9, 0.8);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The square root of the determinant is the geometric mean of the two scales: 2 across and 8 down
// give 4. Rotation does not change it, and the absolute value takes care of mirroring.
double scaleOf(const Matrix& m) {
  return std::sqrt(std::abs(m[0] * m[4] - m[1] * m[3]));
}

void paint(cairo_t* cr, const engine::Node& node, const Matrix& parentToSurface,
           const PaintOptions& options) {
  // Returning here drops the whole subtree. A mask node is not drawn as content; it acts only
  // through the node that refers to it.
  if (!node.visible || node.alpha <= 0 || node.isMask()) return;
  const Matrix m = parentToSurface * node.localMatrix();
  cairo_save(cr);
  if (const auto& mask = node.mask()) {
    // Our masks sit beside what they clip.
    const Matrix mm = parentToSurface * mask->localMatrix();
    if (auto* shape = dynamic_cast<const engine::Shape*>(mask.get())) {
      setMatrix(cr, mm);
      cairo_new_path(cr);
      for (const auto& group : shape->graphics().groups()) tracePath(cr, group);
      // Unlike the even-odd fill, winding keeps areas where contours of the same direction overlap
      // inside the clip. paintGraphics sets its own rule again.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      cairo_clip(cr);
    }
  }
  // A translucent node is drawn with its children into a temporary group and blended once. Two
  // opaque children overlapping at alpha 0.5 thus cover 0.5 where they meet, not 0.75.
  const bool group = node.alpha < 1;
  if (group) cairo_push_group(cr);

  // The first matching cast wins, so a derived type must be tested before its base.
  if (auto* raster = dynamic_cast<const engine::RasterNode*>(&node)) {
    const engine::Raster r = raster->rasterAt(scaleOf(m));
    if (r.pixels) paintPixels(cr, *r.pixels, r.area, m);
  } else if (auto* hit = dynamic_cast<const engine::HitArea*>(&node)) {
    paintGraphics(cr, hit->graphics(), m);
    if (options.guides) outline(cr, hit->graphics(), m);
  } else if (auto* shape = dynamic_cast<const engine::Shape*>(&node)) {
    paintGraphics(cr, shape->graphics(), m);
  } else if (auto* bitmap = dynamic_cast<const engine::Bitmap*>(&node)) {
    if (bitmap->buffer() && !bitmap->buffer()->disposed())
      paintPixels(cr, *bitmap->buffer(), bitmap->buffer()->rect(), m);
  } else if (auto* text = dynamic_cast<const engine::TextField*>(&node)) {
    paintText(cr, *text, m, options.guides);
  }
  for (const auto& child : node.children()) paint(cr, *child, m, options);

  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_identity_matrix(cr);
    cairo_paint_with_alpha(cr, node.alpha);
  }
  cairo_restore(cr);
}

}  // namespace

// When the root's matrix can be inverted, undo times that matrix is the identity and the root
// lands exactly at rootToSurface. Otherwise undo is a default Matrix and the root's own transform
// still counts.
void paintTree(cairo_t* cr, const engine::Node& root, const Matrix& rootToSurface,
               const PaintOptions& options) {
  // The root is shown where it is put, whatever its own transform.
  const Matrix undo = root.localMatrix().inverted().value_or(Matrix{});
  paint(cr, root, rootToSurface * undo, options);
}

}  // namespace gallery
