/*
 * Arranges symbol frames in a grid and paints them to a PNG. layOut poses each frame to measure
 * it, then fixes its zoom, its area and the place of its registration point in sheet pixels.
 * renderSheet poses the frames again and draws them at those places. The sheet between them
 * carries names and geometry but no clips, so both calls need a library with the same symbols.
 */
#include "gallery/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "gallery/tree_painter.h"

namespace gallery {

namespace {

// Holds two lines of text with baselines 15 and 31 pixels below the picture; move those if this
// changes.
constexpr int kLabelHeight = 38;
constexpr int kPadding = 10;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Makes a new clip each time, so stopping one cannot disturb another. Frames count from 1, and the
// symbol must be one the library can create.
std::shared_ptr<engine::Clip> frameOf(const engine::AssetLibrary& library,
                                      const std::string& symbol, int frame) {
  auto clip = library.createClip(symbol);
  clip->gotoAndStop(frame);
  return clip;
}

void checkerboard(cairo_t* cr, const engine::Rect& r) {
  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  // Trims the last squares when the area is not a multiple of 10; the restore at the end lifts the
  // clip again.
  cairo_clip(cr);
  const double step = 10;
  for (double y = r.y; y < r.bottom(); y += step)
    for (double x = r.x; x < r.right(); x += step) {
      // Squares alternate by the parity of column plus row: the top left one is light, its
      // neighbours are dark.
      const bool dark =
          (static_cast<int>((x - r.x) / step) + static_cast<int>((y - r.y) / step)) % 2;
      cairo_set_source_rgb(cr, dark ? 0.89 : 0.95, dark ? 0.89 : 0.95, dark ? 0.87 : 0.93);
      cairo_rectangle(cr, x, y, step, step);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

void cross(cairo_t* cr, engine::Point p) {
  cairo_set_source_rgba(cr, 0.9, 0.15, 0.1, 0.9);
  cairo_set_line_width(cr, 1);
  // The half pixel centres a 1-pixel line on a pixel row, so it stays sharp when p is a whole
  // number.
  cairo_move_to(cr, p.x - 6, p.y + 0.5);
  cairo_line_to(cr, p.x + 6, p.y + 0.5);
  cairo_move_to(cr, p.x + 0.5, p.y - 6);
  cairo_line_to(cr, p.x + 0.5, p.y + 6);
  cairo_stroke(cr);
}

// Shortens a label to fit the cell, ending it with an ellipsis.
std::string fitted(cairo_t* cr, std::string text, double width) {
  // Measured in the context's current font, so callers must select face and size first.
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  if (e.x_advance <= width) return text;
  while (!text.empty()) {
    // Drop a whole UTF-8 character.
    do text.pop_back();
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80);
    if (!text.empty()) text.pop_back();
    const std::string t = text + "…";
    cairo_text_extents(cr, t.c_str(), &e);
    if (e.x_advance <= width) return t;
  }
  return "…";
}

}  // namespace

Sheet layOut(const engine::AssetLibrary& library, const SheetOptions& options) {
  Sheet sheet;
  const int cellW = options.cellSize + 2 * kPadding;
  const int cellH = options.cellSize + kLabelHeight + 2 * kPadding;
  int index = 0;
  for (const auto& symbol : library.symbols()) {
    // The match is case-sensitive and may be anywhere in the name. A skipped symbol leaves no gap
    // in the grid.
    if (!options.filter.empty() && symbol.find(options.filter) == std::string::npos) continue;
    const auto info = library.info(symbol);
    if (!info) continue;
    // One zoom for all the frames of a symbol, so they compare.
    std::vector<engine::Rect> boxes;
    engine::Rect all;
    for (int f = 1; f <= info->totalFrames; ++f) {
      auto clip = frameOf(library, symbol, f);
      boxes.push_back(clip->bounds(clip.get()));
      all = all.united(boxes.back());
    }
    // With a 200-pixel cell, art of 400 x 100 gets 0.5. Art of 50 x 50 would fit at 4 but is held
    // to maxZoom. An empty extent takes 1 to avoid dividing by its size.
    const double fit =
        all.empty() ? 1 : std::min(options.cellSize / all.width, options.cellSize / all.height);
    const double zoom = std::min(fit, options.maxZoom);
    // The index runs on from symbol to symbol, so a new symbol does not start a new row.
    for (int f = 1; f <= info->totalFrames; ++f, ++index) {
      SheetCell c;
      c.symbol = symbol;
      c.frame = f;
      c.label = info->frameLabels[static_cast<std::size_t>(f - 1)];
      c.zoom = zoom;
      // columns must not be 0. With the defaults a slot is 220 x 258 pixels, so index 9 is column
      // 1, row 1, and its picture starts at (230, 268).
      const int col = index % options.columns, row = index / options.columns;
      c.area = {static_cast<double>(col * cellW + kPadding),
                static_cast<double>(row * cellH + kPadding), static_cast<double>(options.cellSize),
                static_cast<double>(options.cellSize)};
      // The symbol's whole extent (over its frames) is centred in the cell.
      const engine::Point centre{all.x + all.width / 2, all.y + all.height / 2};
      // Solves area centre = origin + centre * zoom. For a picture starting at x = 10 and art from
      // 0 to 100 at zoom 2, that is 110 - 50 * 2 = 10.
      c.origin = {c.area.x + c.area.width / 2 - centre.x * zoom,
                  c.area.y + c.area.height / 2 - centre.y * zoom};
      sheet.cells.push_back(std::move(c));
    }
  }
  const int n = static_cast<int>(sheet.cells.size());
  sheet.width = std::max(1, std::min(n, options.columns)) * cellW;
  // Rounds up, so 9 cells in 8 columns take 2 rows. The floor of 1 gives even an empty sheet a
  // valid size.
  sheet.height = std::max(1, (n + options.columns - 1) / options.columns) * cellH;
  return sheet;
}

bool renderSheet(const engine::AssetLibrary& library, const Sheet& sheet,
                 const SheetOptions& options, const std::string& pngPath) {
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheet.width, sheet.height));
  // Cairo reports failure through the status of the surface it returns, not through a null
  // pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "gallery: a %d x %d sheet is too big; use a filter\n", sheet.width,
                 sheet.height);
    return false;
  }
  // Declared after the surface, so it is destroyed before it.
  std::unique_ptr<cairo_t, ContextDeleter> owned(cairo_create(surface.get()));
  cairo_t* cr = owned.get();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  PaintOptions paint;
  paint.guides = options.guides;
  for (const auto& c : sheet.cells) {
    checkerboard(cr, c.area);
    auto clip = frameOf(library, c.symbol, c.frame);
    // Keeps the art inside its cell. The clip has to be gone before the labels, which lie below
    // the area.
    cairo_save(cr);
    cairo_rectangle(cr, c.area.x, c.area.y, c.area.width, c.area.height);
    cairo_clip(cr);
    // Must put a point p of the symbol at origin + p * zoom, as layOut assumed, or the art would
    // miss its cell and its cross.
    paintTree(cr, *clip,
              engine::Matrix::translation(c.origin.x, c.origin.y) *
                  engine::Matrix::scaling(c.zoom, c.zoom),
              paint);
    cairo_restore(cr);
    cairo_identity_matrix(cr);
    // A registration point may lie far from the art; its cross would then land on another cell, so
    // it is left out.
    if (c.area.contains(c.origin)) cross(cr, c.origin);

    cairo_select_font_face(cr, "Andika", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13);
    cairo_set_source_rgb(cr, 0.29, 0.2, 0.13);
    const std::string name = fitted(cr, c.symbol, c.area.width);
    cairo_move_to(cr, c.area.x, c.area.bottom() + 15);
    cairo_show_text(cr, name.c_str());
    cairo_select_font_face(cr, "Andika", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "  x%.2g", c.zoom);
    std::string second = "frame " + std::to_string(c.frame);
    if (!c.label.empty()) second += "  \u00ab" + c.label + "\u00bb";
    // The zoom goes last, so it is the first part lost when the line is too long.
    second += zoom;
    // Measured after the switch to the normal weight, which is the one it is drawn in.
    second = fitted(cr, second, c.area.width);
    cairo_move_to(cr, c.area.x, c.area.bottom() + 31);
    cairo_show_text(cr, second.c_str());
  }
  // Completes any pending drawing before the pixels are read for the file.
  cairo_surface_flush(surface.get());
  if (cairo_surface_write_to_png(surface.get(), pngPath.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "gallery: cannot write %s\n", pngPath.c_str());
    return false;
  }
  return true;
}

}  // namespace gallery
