#include "engine/assets/art_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

// Eight steps per doubling of the scale.
constexpr double kStepsPerOctave = 8;
// Bigger than any screen this game runs on; anything above is a mistake in the art.
constexpr int kMaxRasterSide = 8192;

int stepOf(double scale) {
  return static_cast<int>(std::ceil(std::log2(scale) * kStepsPerOctave - 1e-9));
}

double scaleOfStep(int step) {
  return std::exp2(step / kStepsPerOctave);
}

// The pixel-aligned area covering the piece at a scale, a pixel of margin
// around it for the soft edge.
struct PixelArea {
  Rect area;
  int width = 0, height = 0;
};

PixelArea pixelArea(const Rect& bounds, double scale) {
  if (bounds.empty()) return {};
  const double x0 = std::floor(bounds.left() * scale) - 1;
  const double y0 = std::floor(bounds.top() * scale) - 1;
  const double x1 = std::ceil(bounds.right() * scale) + 1;
  const double y1 = std::ceil(bounds.bottom() * scale) + 1;
  PixelArea p;
  p.width = static_cast<int>(x1 - x0);
  p.height = static_cast<int>(y1 - y0);
  p.area = {x0 / scale, y0 / scale, (x1 - x0) / scale, (y1 - y0) / scale};
  return p;
}

void appendNumber(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  // A French locale would print a decimal comma; SVG wants a point.
  for (char* c = buf; *c; ++c)
    if (*c == ',') *c = '.';
  out += buf;
}

}  // namespace

// --- cache ---

void ArtCache::setRasterizer(std::shared_ptr<ArtRasterizer> rasterizer) {
  rasterizer_ = std::move(rasterizer);
  // Pixels from another rasteriser may differ; start afresh.
  entries_.clear();
  bytes_ = 0;
}

ArtRequest ArtCache::request(const ArtPiece& piece, const Rect& area, int width, int height) {
  ArtRequest r;
  r.width = width;
  r.height = height;
  r.svg.reserve(piece.body.size() + 256);
  r.svg +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"";
  r.svg += std::to_string(width);
  r.svg += "\" height=\"";
  r.svg += std::to_string(height);
  r.svg += "\" viewBox=\"";
  appendNumber(r.svg, area.x);
  r.svg += ' ';
  appendNumber(r.svg, area.y);
  r.svg += ' ';
  appendNumber(r.svg, area.width);
  r.svg += ' ';
  appendNumber(r.svg, area.height);
  r.svg += "\" preserveAspectRatio=\"none\">";
  r.svg += piece.body;
  r.svg += "</svg>";
  return r;
}

ArtCache::Entry* ArtCache::start(const std::shared_ptr<const ArtPiece>& piece, double scale,
                                 bool now, bool* found) {
  if (!rasterizer_ || !piece || !(scale > 0)) return nullptr;
  const int step = stepOf(std::clamp(scale, 1.0 / 64, 64.0));
  const Key key{piece->serial, step};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUse = ++clock_;
    if (found) *found = true;
    return &it->second;
  }
  const PixelArea pa = pixelArea(piece->bounds, scaleOfStep(step));
  if (pa.width <= 0 || pa.height <= 0) return nullptr;
  if (pa.width > kMaxRasterSide || pa.height > kMaxRasterSide) {
    std::fprintf(stderr, "assets: %s is too big to draw (%d x %d pixels)\n", piece->where.c_str(),
                 pa.width, pa.height);
    return nullptr;
  }
  Entry& e = entries_[key];
  e.lastUse = ++clock_;
  e.raster.area = pa.area;
  ArtRequest req = request(*piece, pa.area, pa.width, pa.height);
  if (now && rasterizer_->canRasterizeNow()) {
    store(key, rasterizer_->rasterize(req));
  } else {
    e.pending = true;
    std::weak_ptr<ArtCache> self = weak_from_this();
    rasterizer_->submit(std::move(req), [self, key](std::shared_ptr<PixelBuffer> pixels) {
      if (auto cache = self.lock()) {
        cache->store(key, std::move(pixels));
        cache->countArrival();
      }
    });
  }
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

void ArtCache::store(const Key& key, std::shared_ptr<PixelBuffer> pixels) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;  // dropped meanwhile
  Entry& e = it->second;
  e.pending = false;
  if (e.raster.pixels) return;  // made twice: keep the first
  ++stats_.rasterized;
  if (!pixels) {
    // Nothing to show, and nothing to gain by asking again.
    e.raster.area = {};
    return;
  }
  bytes_ +=
      static_cast<std::size_t>(pixels->width()) * static_cast<std::size_t>(pixels->height()) * 4;
  e.raster.pixels = std::move(pixels);
  evict();
}

// Oldest first, so what was just made (the newest) always stays.
void ArtCache::evict() {
  while (bytes_ > budget_ && entries_.size() > 1) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.raster.pixels &&
          (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
        oldest = it;
    if (oldest == entries_.end()) return;
    const auto& px = *oldest->second.raster.pixels;
    bytes_ -= static_cast<std::size_t>(px.width()) * static_cast<std::size_t>(px.height()) * 4;
    entries_.erase(oldest);
  }
}

Raster ArtCache::raster(const std::shared_ptr<const ArtPiece>& piece, double scale) {
  bool found = false;
  Entry* e = start(piece, scale, true, &found);
  if (!e) return {};
  // Asked for and not there yet: a later poll() brings it.
  if (e->pending) return {};
  if (found) {
    ++stats_.reused;
  }
  return e->raster.pixels ? e->raster : Raster{};
}

bool ArtCache::ready(const ArtPiece& piece, double scale) const {
  if (!(scale > 0)) return false;
  auto it = entries_.find(Key{piece.serial, stepOf(std::clamp(scale, 1.0 / 64, 64.0))});
  return it != entries_.end() && !it->second.pending;
}

void ArtCache::prefetch(const std::shared_ptr<const ArtPiece>& piece, double scale) {
  start(piece, scale, false);
}

void ArtCache::poll() {
  if (rasterizer_) rasterizer_->poll();
}

std::size_t ArtCache::pending() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [](const auto& kv) { return kv.second.pending; }));
}

std::shared_ptr<PixelBuffer> ArtCache::render(const ArtPiece& piece, const Rect& area, int width,
                                              int height) {
  if (!rasterizer_ || !rasterizer_->canRasterizeNow() || width <= 0 || height <= 0) return nullptr;
  ++stats_.rasterized;
  return rasterizer_->rasterize(request(piece, area, width, height));
}

ArtCache::Stats ArtCache::stats() const {
  Stats s = stats_;
  s.entries = entries_.size();
  s.bytes = bytes_;
  return s;
}

// --- masks ---

void TimelineMasked::joinMask(Node& self) {
  Node* parent = self.parent();
  if (maskKey.empty() || !parent) return;
  for (const auto& sibling : parent->children())
    if (auto* m = dynamic_cast<const MaskShape*>(sibling.get()); m && m->key() == maskKey) {
      self.setMask(sibling);
      return;
    }
}

void MaskShape::onAdded() {
  Node* p = parent();
  if (!p) return;
  const auto self = shared_from_this();
  for (const auto& sibling : p->children())
    if (auto* m = dynamic_cast<TimelineMasked*>(sibling.get()); m && m->maskKey == key_)
      sibling->setMask(self);
}

// --- art ---

ArtNode::ArtNode(std::shared_ptr<const ArtPiece> piece, std::shared_ptr<ArtCache> cache)
    : piece_(std::move(piece)), cache_(std::move(cache)) {}

Raster ArtNode::rasterAt(double scale) const {
  Raster r = cache_->raster(piece_, scale);
  waitingScale_ = r.pixels || !cache_->rasterizer() ? 0 : scale;
  return r;
}

bool ArtNode::hitsOwnContent(Point local) const {
  if (!piece_->bounds.contains(local)) return false;
  const auto* rasterizer = cache_->rasterizer();
  if (!rasterizer || !rasterizer->canRasterizeNow()) return true;
  const Raster r = cache_->raster(piece_, 1);
  if (!r.pixels) return false;
  const double sx = r.pixels->width() / r.area.width, sy = r.pixels->height() / r.area.height;
  const int px = static_cast<int>(std::floor((local.x - r.area.x) * sx));
  const int py = static_cast<int>(std::floor((local.y - r.area.y) * sy));
  return (r.pixels->getPixel32(px, py) >> 24) != 0;
}

void ArtNode::advanceFrame() {
  if (waitingScale_ == 0) return;
  cache_->poll();
  if (cache_->ready(*piece_, waitingScale_)) {
    waitingScale_ = 0;
    markContentChanged();  // the renderer asks again and gets the pixels
  }
}

}  // namespace engine
