#pragma once

#include <cairo.h>

#include "engine/core/geometry.h"
#include "engine/display/node.h"

namespace gallery {

// Paints a display tree with cairo, for pictures made away from any GPU:
// art through its rasters, shapes, bitmaps, text with the toy font API and
// masks as clips. Colour transforms, filters and 3D turns are left out; the
// gallery shows art, not effects.
struct PaintOptions {
  // Outlines of what is invisible but matters: hit areas and text boxes.
  bool guides = true;
};

void paintTree(cairo_t* cr, const engine::Node& root, const engine::Matrix& rootToSurface,
               const PaintOptions& options = {});

}  // namespace gallery
