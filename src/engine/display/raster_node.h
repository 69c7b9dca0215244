#pragma once

#include <memory>

#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"

namespace engine {

// Pixels made for one device scale, covering `area` of the node's coordinates.
struct Raster {
  std::shared_ptr<const PixelBuffer> pixels;
  Rect area;
};

// A node whose drawing is made as pixels at the scale it is shown at, so art
// stays crisp at any window size (the asset library's SVG art is one). The
// renderer asks for the raster of the device scale it draws at and keeps it
// until the scale or `contentVersion()` changes.
class RasterNode : public Node {
 public:
  // `scale` is device pixels per local unit. May return no pixels (nothing to draw).
  virtual Raster rasterAt(double scale) const = 0;
};

}  // namespace engine
