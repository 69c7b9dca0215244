#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/core/geometry.h"

namespace gallery {

struct SheetOptions {
  // Only symbols whose name contains this (all when empty).
  std::string filter;
  // Width and height of a cell's picture, in pixels; the label goes below.
  int cellSize = 200;
  int columns = 8;
  // Art is shrunk to fit its cell but never enlarged beyond this.
  double maxZoom = 2;
  bool guides = true;
};

// One picture on the sheet: a frame of a symbol.
struct SheetCell {
  std::string symbol;
  int frame = 1;
  std::string label;     // the frame's label, "" when none
  engine::Rect area;     // where the picture is on the sheet, in pixels
  engine::Point origin;  // where the symbol's registration point is
  double zoom = 1;
};

struct Sheet {
  int width = 0, height = 0;
  std::vector<SheetCell> cells;
};

// Lays out every frame of every (matching) symbol, one cell each.
Sheet layOut(const engine::AssetLibrary& library, const SheetOptions& options);
// Draws the sheet and saves it as a PNG; false when it cannot be written.
bool renderSheet(const engine::AssetLibrary& library, const Sheet& sheet,
                 const SheetOptions& options, const std::string& pngPath);

}  // namespace gallery
