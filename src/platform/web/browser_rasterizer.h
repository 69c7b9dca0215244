#pragma once

#include <cstddef>
#include <map>

#include "engine/assets/art_rasterizer.h"

namespace platform::web {

// Draws the game's SVG art with the browser's own SVG renderer: each document
// becomes an image, is drawn into a canvas of its pixel size and read back
// into a PixelBuffer for the same atlases the desktop fills. Browsers decode
// images only asynchronously, so nothing can be drawn on the spot: requests
// are submitted, and poll() hands over what the browser finished since.
class BrowserRasterizer : public engine::ArtRasterizer {
 public:
  BrowserRasterizer();
  // Work still under way is dropped: its results are never handed over.
  ~BrowserRasterizer() override;
  BrowserRasterizer(const BrowserRasterizer&) = delete;
  BrowserRasterizer& operator=(const BrowserRasterizer&) = delete;

  bool canRasterizeNow() const override { return false; }
  std::shared_ptr<engine::PixelBuffer> rasterize(const engine::ArtRequest& request) override;
  void submit(engine::ArtRequest request, Done done) override;
  void poll() override;
  std::size_t pending() const override { return waiting_.size(); }

 private:
  int queue_;
  int nextJob_ = 1;
  std::map<int, Done> waiting_;
};

}  // namespace platform::web
