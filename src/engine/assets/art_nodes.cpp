/*
 * Turns vector art into pixels at the scale it is drawn at, caches the results, and links art to
 * its masks and nodes. Each raster is kept under its piece's serial and a rounded scale step;
 * start() finds or makes the entry, and the pixels come at once through keep() or later through
 * arrive(). Buffers that gave up their pixels get them back through a remake callback. An ArtNode
 * whose raster is not ready polls on each frame and marks itself changed once it is. The callbacks
 * use weak pointers to the cache, so a shared_ptr must own it.
 */
#include "engine/assets/art_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace engine {

namespace {

// Eight steps per doubling of the scale.
constexpr double kStepsPerOctave = 8;
// Bigger than any screen this game runs on; anything above is a mistake in the art.
constexpr int kMaxRasterSide = 8192;

// Rounds up, so within the clamped range art is drawn at its own size or slightly larger and then
// shrunk, not stretched. A scale of 1.5 gives 4.68 steps, so step 5, which is a scale of about
// 1.54. The small subtraction keeps an exact step, such as 8 for a scale of 2, from slipping to
// the next one through floating-point error.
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

// Six significant digits are kept, so 1234.5678 is written as 1234.57.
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
}

ArtRequest ArtCache::request(const ArtPiece& piece, const Rect& area, int width, int height) {
  ArtRequest r;
  r.width = width;
  r.height = height;
  // The extra room is for the wrapper around the body, to spare reallocations while appending.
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
  // The view box is in the piece's units and the size in pixels. Without "none", a small
  // difference in their proportions, such as one from rounded numbers, would leave a gap at the
  // edges instead of filling the buffer.
  r.svg += "\" preserveAspectRatio=\"none\">";
  r.svg += piece.body;
  r.svg += "</svg>";
  return r;
}

ArtCache::Entry* ArtCache::start(const std::shared_ptr<const ArtPiece>& piece, double scale,
                                 bool now, bool* found) {
  // Written as a negation so that a NaN scale is turned down too.
  if (!rasterizer_ || !piece || !(scale > 0)) return nullptr;
  // The clamp limits steps to -48 through 48, so scales beyond either end share one raster.
  // ready() must clamp in the same way, or it would look under another key.
  const int step = stepOf(std::clamp(scale, 1.0 / 64, 64.0));
  const Key key{piece->serial, step};
  if (auto it = entries_.find(key); it != entries_.end()) {
    // Two marks of use: the clock orders entries for evict(), and the frame number tells
    // dropUnshownScales() what was drawn this frame.
    it->second.lastUse = ++clock_;
    it->second.lastFrame = frame_;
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
  // The entry is in the map before the rasterizer is called, so an answer that comes back during
  // submit() still finds it.
  Entry& e = entries_[key];
  e.piece = piece;
  e.lastUse = ++clock_;
  e.lastFrame = frame_;
  e.area = pa.area;
  ArtRequest req = request(*piece, pa.area, pa.width, pa.height);
  if (now && rasterizer_->canRasterizeNow()) {
    keep(key, e, rasterizer_->rasterize(req));
  } else {
    e.pending = true;
    // The callback keeps the key rather than the entry, which may be erased before the answer
    // comes, and a weak pointer so that a waiting request does not keep the cache alive.
    std::weak_ptr<ArtCache> self = weak_from_this();
    rasterizer_->submit(std::move(req), [self, key](std::shared_ptr<PixelBuffer> pixels) {
      if (auto cache = self.lock()) {
        cache->arrive(key, std::move(pixels));
        cache->countArrival();
      }
    });
  }
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

void ArtCache::arrive(const Key& key, std::shared_ptr<PixelBuffer> pixels) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;  // dropped meanwhile
  Entry& e = it->second;
  // An entry without pixels is getting its first raster. One that has them asked for a remake, and
  // its buffer is refilled in place so that everyone holding it sees the result; a null or
  // differently sized answer only ends the wait.
  if (!e.pixels) return keep(key, e, std::move(pixels));
  e.pending = false;
  if (pixels && pixels->width() == e.pixels->width() && pixels->height() == e.pixels->height())
    e.pixels->refill(std::move(pixels->mutablePixels()));
}

void ArtCache::keep(const Key& key, Entry& e, std::shared_ptr<PixelBuffer> pixels) {
  e.pending = false;
  // Counts answers, including a null one.
  ++stats_.rasterized;
  if (!pixels) {
    // Nothing to show, and nothing to gain by asking again.
    e.area = {};
    return;
  }
  // The cache owns the buffer and the buffer owns this callback, so a strong pointer here would
  // form a cycle and neither would be freed.
  std::weak_ptr<ArtCache> self = weak_from_this();
  pixels->setRemake([self, key](PixelBuffer& buffer) {
    const auto cache = self.lock();
    return cache && cache->remake(key, buffer);
  });
  e.pixels = std::move(pixels);
  // Called once the entry has its pixels, so they count towards the budget, while the key protects
  // them from being the ones dropped.
  evict(key);
}

// A piece whose size tweens leaves a trail of scales behind it, each a
// texture as big as the piece on screen: when it is drawn at a new one, those
// not drawn this frame go, and the renderer's textures of them with them.
void ArtCache::dropUnshownScales(std::uint64_t serial, const Entry& made) {
  // Starting from the lowest possible step visits each scale of this piece, since keys with the
  // same serial lie next to each other.
  for (auto it = entries_.lower_bound(Key{serial, std::numeric_limits<int>::min()});
       it != entries_.end() && it->first.serial == serial;) {
    const Entry& e = it->second;
    // Pending entries and those that still hold their pixels stay; the latter are evict()'s
    // concern.
    const bool unshown = &e != &made && e.pixels && e.pixels->released() && e.lastFrame < frame_;
    it = unshown ? entries_.erase(it) : std::next(it);
  }
}

bool ArtCache::remake(const Key& key, PixelBuffer& buffer) {
  auto it = entries_.find(key);
  // A raster the cache let go of is not drawn again for a last frame.
  if (it == entries_.end() || it->second.pixels.get() != &buffer || !rasterizer_) return false;
  Entry& e = it->second;
  // A request is already on its way, so a second one is not sent.
  if (e.pending) return false;
  ++stats_.remade;
  // The old area and size are used again, because a refill must match the buffer it goes into.
  ArtRequest req = request(*e.piece, e.area, buffer.width(), buffer.height());
  if (rasterizer_->canRasterizeNow()) {
    auto again = rasterizer_->rasterize(req);
    if (!again || again->width() != buffer.width() || again->height() != buffer.height())
      return false;
    buffer.refill(std::move(again->mutablePixels()));
    return true;
  }
  // The node showing it waits for it as for any raster asked for (raster()
  // gives nothing while it is pending), and shows it once it is back.
  e.pending = true;
  std::weak_ptr<ArtCache> self = weak_from_this();
  rasterizer_->submit(std::move(req), [self, key](std::shared_ptr<PixelBuffer> pixels) {
    if (auto cache = self.lock()) {
      cache->arrive(key, std::move(pixels));
      cache->countArrival();
    }
  });
  return false;
}

namespace {

// Four bytes a pixel: 100 by 50 takes 20000.
std::size_t bytesOf(const PixelBuffer& pixels) {
  return static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height()) * 4;
}

}  // namespace

std::size_t ArtCache::residentBytes() const {
  std::size_t bytes = 0;
  for (const auto& [key, e] : entries_)
    if (e.pixels && !e.pixels->released()) bytes += bytesOf(*e.pixels);
  return bytes;
}

// Oldest first, and never what was just made. Released rasters cost no
// memory here: the renderer's texture is what shows them.
void ArtCache::evict(const Key& justMade) {
  std::size_t bytes = residentBytes();
  while (bytes > budget_) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.pixels && !it->second.pixels->released() && it->first != justMade &&
          (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
        oldest = it;
    // When nothing else can be dropped, the cache stays over its budget rather than lose the new
    // raster.
    if (oldest == entries_.end()) return;
    bytes -= bytesOf(*oldest->second.pixels);
    entries_.erase(oldest);
  }
}

Raster ArtCache::raster(const std::shared_ptr<const ArtPiece>& piece, double scale) {
  bool found = false;
  Entry* e = start(piece, scale, true, &found);
  if (!e) return {};
  // Only a newly made entry sets off the clearing; drawing again at a known scale leaves the other
  // scales alone.
  if (!found) dropUnshownScales(piece->serial, *e);
  // Asked for and not there yet: a later poll() brings it.
  if (e->pending) return {};
  if (found) {
    ++stats_.reused;
  }
  // A piece that could not be drawn has an entry without pixels, and gives an empty raster.
  return e->pixels ? Raster{e->pixels, e->area} : Raster{};
}

bool ArtCache::inkAt(const std::shared_ptr<const ArtPiece>& piece, Point local) {
  Entry* e = start(piece, 1, true);
  if (!e || e->pending || !e->pixels) return false;
  PixelBuffer& pixels = *e->pixels;
  InkMask& ink = e->ink;
  // The mask is built on the first hit test and stays with the entry, so later tests do not need
  // the pixels, even if they are released.
  if (ink.inked.empty()) {
    // Pixels a texture already holds are drawn again for this, then let go.
    const bool wasReleased = pixels.released();
    if (!pixels.restorePixels()) return false;
    ink.width = pixels.width();
    ink.height = pixels.height();
    ink.inked.reserve(pixels.pixels().size());
    // The top byte is the alpha, so even the faintest soft edge counts as ink.
    for (const std::uint32_t p : pixels.pixels()) ink.inked.push_back((p >> 24) != 0);
    if (wasReleased) pixels.releasePixels();
  }
  // Turns a point in the piece's units into a pixel. For bounds from 0 to 10, the area at scale 1
  // starts at -1 and is 12 wide, so x = 3.4 falls in pixel 4.
  const double sx = ink.width / e->area.width, sy = ink.height / e->area.height;
  // Floor rather than a plain cast: -0.5 must become -1 and miss, where a cast would make it 0 and
  // hit the first column.
  const int px = static_cast<int>(std::floor((local.x - e->area.x) * sx));
  const int py = static_cast<int>(std::floor((local.y - e->area.y) * sy));
  if (px < 0 || py < 0 || px >= ink.width || py >= ink.height) return false;
  return ink.inked[static_cast<std::size_t>(py) * static_cast<std::size_t>(ink.width) +
                   static_cast<std::size_t>(px)];
}

bool ArtCache::ready(const ArtPiece& piece, double scale) const {
  if (!(scale > 0)) return false;
  auto it = entries_.find(Key{piece.serial, stepOf(std::clamp(scale, 1.0 / 64, 64.0))});
  // An entry whose drawing failed counts as ready too, so a node does not wait for it forever.
  return it != entries_.end() && !it->second.pending;
}

void ArtCache::prefetch(const std::shared_ptr<const ArtPiece>& piece, double scale) {
  // Always goes through submit(), even when the rasterizer could draw at once, so the caller is
  // not held up by a drawing done on the spot.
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
  // The result is not put in the cache, and a rasterizer that cannot draw at once gives null here
  // instead of a pending request.
  if (!rasterizer_ || !rasterizer_->canRasterizeNow() || width <= 0 || height <= 0) return nullptr;
  ++stats_.rasterized;
  return rasterizer_->rasterize(request(piece, area, width, height));
}

void ArtCache::letRemake(PixelBuffer& pixels, std::shared_ptr<const ArtPiece> piece) {
  std::weak_ptr<ArtCache> self = weak_from_this();
  // The callback shares ownership of the piece, so it can be drawn for as long as the buffer keeps
  // the callback. It draws exactly the piece's bounds, so the buffer must have been drawn from
  // that same area, without the margin the cached rasters have.
  pixels.setRemake([self, piece = std::move(piece)](PixelBuffer& buffer) {
    const auto cache = self.lock();
    if (!cache) return false;
    const auto again = cache->render(*piece, piece->bounds, buffer.width(), buffer.height());
    if (!again || again->width() != buffer.width() || again->height() != buffer.height())
      return false;
    ++cache->stats_.remade;
    buffer.refill(std::move(again->mutablePixels()));
    return true;
  });
}

ArtCache::Stats ArtCache::stats() const {
  Stats s = stats_;
  s.entries = entries_.size();
  s.bytes = residentBytes();
  s.released =
      static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& kv) {
        return kv.second.pixels && kv.second.pixels->released();
      }));
  return s;
}

// --- masks ---

void TimelineMasked::joinMask(Node& self) {
  Node* parent = self.parent();
  // Does nothing without a key or before the node has a parent. MaskShape::onAdded() makes the
  // same link from the other side, so either of the two may be added first.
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
  // Masks are handed over as shared pointers, so the shape must itself be owned by one when it is
  // added.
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
  // Zero means not waiting. Without a rasterizer no pixels would come, so the node does not wait
  // then either.
  waitingScale_ = r.pixels || !cache_->rasterizer() ? 0 : scale;
  return r;
}

bool ArtNode::hitsOwnContent(Point local) const {
  // The cheap box test comes first and spares most misses a raster. When pixels cannot be had at
  // once, the box alone decides.
  if (!piece_->bounds.contains(local)) return false;
  const auto* rasterizer = cache_->rasterizer();
  if (!rasterizer || !rasterizer->canRasterizeNow()) return true;
  return cache_->inkAt(piece_, local);
}

void ArtNode::advanceFrame() {
  if (waitingScale_ == 0) return;
  // Polling before the check lets a raster that has just finished be noticed in this same frame.
  cache_->poll();
  if (cache_->ready(*piece_, waitingScale_)) {
    waitingScale_ = 0;
    markContentChanged();  // the renderer asks again and gets the pixels
  }
}

}  // namespace engine
