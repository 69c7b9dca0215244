#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render {

namespace {

// The sampling a batch ends up with when a quad joins it, or nothing when
// they cannot share.
std::optional<Sampling> joined(Sampling batch, Sampling quad) {
  if (batch == quad || quad == Sampling::Either) return batch;
  if (batch == Sampling::Either) return quad;
  return std::nullopt;
}

// Rewrites plain quads' colours for the dearer shaders (straight multipliers).
void toStraight(std::vector<Vertex>& vertices, std::size_t firstQuad, std::size_t quads) {
  for (std::size_t i = firstQuad * 4; i < (firstQuad + quads) * 4; ++i) {
    Vertex& v = vertices[i];
    const float a = v.mult[3];
    for (int c = 0; c < 3; ++c) v.mult[c] = a > 0 ? v.mult[c] / a : 0;
  }
}

double polygonArea(const double xs[4], const double ys[4]) {
  double a = 0;
  for (int i = 0, j = 3; i < 4; j = i++) a += (xs[j] - xs[i]) * (ys[j] + ys[i]);
  return std::abs(a) / 2;
}

}  // namespace

TexRef atlasRef(const Atlas& atlas, const AtlasSlot& slot) {
  const float k = 1.0f / Atlas::kPageSize;
  return {atlas.texture(slot.page),
          slot.rect.x * k,
          slot.rect.y * k,
          (slot.rect.x + slot.rect.width) * k,
          (slot.rect.y + slot.rect.height) * k,
          true};
}

ColorSetup colorSetup(const ColorTransform& ct, const float tint[3], Program atLeast) {
  ColorSetup s{};
  const double m[3] = {tint[0] * ct.redMultiplier, tint[1] * ct.greenMultiplier,
                       tint[2] * ct.blueMultiplier};
  const double ma = ct.alphaMultiplier;
  auto within = [](double v) { return v >= 0 && v <= 1; };
  const bool noColourOffset = ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0;
  const bool simpleAlpha = ct.alphaOffset == 0 && within(ma);
  Program p = Program::Transform;
  if (simpleAlpha)
    p = noColourOffset && within(m[0]) && within(m[1]) && within(m[2]) ? Program::Plain
                                                                       : Program::Offset;
  s.program = std::max(p, atLeast);
  if (s.program == Program::Plain) {
    for (int i = 0; i < 3; ++i) s.mult[i] = static_cast<float>(m[i] * ma);
  } else {
    for (int i = 0; i < 3; ++i) s.mult[i] = static_cast<float>(m[i]);
    s.offs[0] = static_cast<float>(ct.redOffset / 255);
    s.offs[1] = static_cast<float>(ct.greenOffset / 255);
    s.offs[2] = static_cast<float>(ct.blueOffset / 255);
    s.offs[3] = static_cast<float>(ct.alphaOffset / 255);
  }
  s.mult[3] = static_cast<float>(ma);
  return s;
}

bool opaqueAlpha(const ColorTransform& ct) {
  return ct.alphaMultiplier * 255 + ct.alphaOffset >= 255;
}

TexRef DrawList::whiteTexel(const Atlas& atlas) const {
  GLuint tex = atlas.texture(0);
  if (!batches_.empty()) {
    const GLuint last = batches_.back().key.texture;
    for (int p = 0; p < atlas.pageCount(); ++p)
      if (atlas.texture(p) == last) tex = last;
  }
  return {tex, Atlas::kWhiteU, Atlas::kWhiteV, Atlas::kWhiteU, Atlas::kWhiteV, true};
}

DrawList::Mark DrawList::mark() const {
  Mark k{vertices_.size(), batches_.size(), 0, 0};
  if (!batches_.empty()) {
    k.lastQuads = batches_.back().quads;
    k.lastArea = batches_.back().area;
  }
  return k;
}

void DrawList::rollback(const Mark& k) {
  vertices_.resize(k.vertices);
  footprints_.resize(k.vertices / 4);
  batches_.resize(k.batches);
  if (!batches_.empty()) {
    batches_.back().quads = k.lastQuads;
    batches_.back().area = k.lastArea;
  }
}

void DrawList::pushQuad(const Matrix& dm, const Rect& local, const TexRef& tex,
                        const ColorSetup& color) {
  const auto& m = dm.m;
  const double xs[4] = {local.left(), local.right(), local.right(), local.left()};
  const double ys[4] = {local.top(), local.top(), local.bottom(), local.bottom()};
  const float us[4] = {tex.u0, tex.u1, tex.u1, tex.u0}, vs[4] = {tex.v0, tex.v0, tex.v1, tex.v1};
  const double W = width_, H = height_;
  for (int i = 0; i < 4; ++i) {
    const double X = m[0] * xs[i] + m[1] * ys[i] + m[2];
    const double Y = m[3] * xs[i] + m[4] * ys[i] + m[5];
    const double w = m[6] * xs[i] + m[7] * ys[i] + m[8];
    Vertex v{};
    v.x = static_cast<float>(2 * X / W - w);
    v.y = static_cast<float>(flipY_ ? w - 2 * Y / H : 2 * Y / H - w);
    v.w = static_cast<float>(w);
    v.u = us[i];
    v.v = vs[i];
    std::memcpy(v.mult, color.mult, sizeof v.mult);
    std::memcpy(v.offs, color.offs, sizeof v.offs);
    vertices_.push_back(v);
  }
}

long long DrawList::add(const Quad& q, const Rect& clip, const StencilState& stencil) {
  const Rect& local = q.local;
  if (local.empty()) return 0;
  // Corners in device pixels; a corner behind the eye is not drawn at all.
  double xs[4], ys[4];
  const Point corners[4] = {{local.left(), local.top()},
                            {local.right(), local.top()},
                            {local.right(), local.bottom()},
                            {local.left(), local.bottom()}};
  BoundsBuilder bb;
  for (int i = 0; i < 4; ++i) {
    const auto& m = q.device.m;
    const double w = m[6] * corners[i].x + m[7] * corners[i].y + m[8];
    if (w <= 1e-6) return 0;
    xs[i] = (m[0] * corners[i].x + m[1] * corners[i].y + m[2]) / w;
    ys[i] = (m[3] * corners[i].x + m[4] * corners[i].y + m[5]) / w;
    bb.add({xs[i], ys[i]});
  }
  const Rect box = bb.rect();
  const Rect visible = box.intersection(clip);
  if (visible.empty()) return 0;
  // Below this many pixels a quad's shader costs less than a new batch.
  constexpr double kMergeArea = 65536;
  double area = polygonArea(xs, ys);
  if (box.width * box.height > 0) area *= visible.width * visible.height / (box.width * box.height);

  ColorSetup color{};
  BatchKey key;
  key.texture = q.tex.texture;
  const int level = stencil.level;
  if (stencil.maskMode) {
    key.program = Program::Mask;
    key.stencil = level >= 0 ? StencilOp::Increment : StencilOp::Decrement;
    key.stencilRef = level >= 0 ? level : -level;
  } else {
    color = colorSetup(q.ct, q.tint);
    key.program = color.program;
    key.stencil = level > 0 ? StencilOp::Test : StencilOp::None;
    key.stencilRef = level;
    // Large opaque pictures (backgrounds) replace what is under them: no
    // blending, and llvmpipe then drops whatever it had queued beneath each
    // tile they cover. Small ones are not worth a batch of their own.
    key.blend = !(q.opaque && opaqueAlpha(q.ct) && area >= kMergeArea);
  }

  // A small quad joins a batch whose program is dearer than it needs
  // rather than break it, and a small batch moves up to a new quad's dearer
  // program, since the dearer shaders draw the cheaper cases the same.
  if (!batches_.empty() && !stencil.maskMode) {
    Batch& last = batches_.back();
    BatchKey a = key, b = last.key;
    a.program = b.program = Program::Transform;
    if (a == b && last.key.program != key.program) {
      if (last.key.program > key.program && area < kMergeArea) {
        color = colorSetup(q.ct, q.tint, last.key.program);
        key.program = color.program;
      } else if (last.key.program < key.program && last.area < kMergeArea) {
        if (last.key.program == Program::Plain) toStraight(vertices_, last.firstQuad, last.quads);
        last.key.program = key.program;
      }
    }
  }
  std::optional<Sampling> merged;
  if (!batches_.empty() && batches_.back().key == key)
    merged = joined(batches_.back().sampling, q.sampling);
  if (merged) {
    batches_.back().sampling = *merged;
  } else {
    batches_.push_back({key, q.sampling, vertices_.size() / 4, 0, 0});
  }
  ++batches_.back().quads;
  batches_.back().area += area;
  pushQuad(q.device, local, q.tex, color);
  const bool stencilWrite = stencil.maskMode;
  const bool upright = q.device.isAffine() && q.device.m[1] == 0 && q.device.m[3] == 0;
  const Rect opaque = q.opaque ? local : q.opaquePart.intersection(local);
  const bool canHide =
      !stencilWrite && level == 0 && upright && !opaque.empty() && opaqueAlpha(q.ct);
  footprints_.push_back({box, canHide ? hiddenArea(q, q.device.applyToRect(opaque)) : Rect{}, area,
                         q.sampling, stencilWrite, upright});
  return static_cast<long long>(area);
}

Rect DrawList::hiddenArea(const Quad& q, const Rect& part) {
  double inset = 0;
  if (q.sampling == Sampling::Linear) {
    // Blending reaches half a texel in from the edges. A pixel's centre
    // lies half a pixel in, so texels no bigger than pixels stay inside;
    // bigger ones reach further, and a pixel more keeps rounding in the
    // sampler from showing through.
    if (!(q.texelPixels > 0)) return {};
    if (q.texelPixels > 1 + 1e-6) inset = std::ceil(q.texelPixels / 2) + 1;
  }
  // Whole pixels only: a pixel the edge crosses is blended, not painted.
  const double l = std::ceil(part.left() + inset), t = std::ceil(part.top() + inset);
  const double r = std::floor(part.right() - inset), b = std::floor(part.bottom() - inset);
  if (r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

namespace {

// The pixels a quad touches: every one its box reaches into, on the target
// (so layers that overhang its edges still hide and are hidden).
Rect touchedPixels(const Rect& box, const Rect& target) {
  const double x0 = std::floor(box.left()), y0 = std::floor(box.top());
  return Rect{x0, y0, std::ceil(box.right()) - x0, std::ceil(box.bottom()) - y0}.intersection(
      target);
}

bool within(const Rect& inner, const Rect& outer) {
  return inner.left() >= outer.left() && inner.right() <= outer.right() &&
         inner.top() >= outer.top() && inner.bottom() <= outer.bottom();
}

}  // namespace

double DrawList::cutBand(std::size_t quad, const Rect& hider) {
  Footprint& f = footprints_[quad];
  const Rect target{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
  const Rect p = touchedPixels(f.box, target);
  const bool acrossX = hider.left() <= p.left() && hider.right() >= p.right();
  const bool acrossY = hider.top() <= p.top() && hider.bottom() >= p.bottom();
  // Which side goes, and the new edge there: a whole pixel inside the box.
  enum class Side { Top, Bottom, Left, Right } side;
  double edge = 0;
  if (acrossX && hider.top() <= p.top() && hider.bottom() > p.top()) {
    side = Side::Top, edge = hider.bottom();
  } else if (acrossX && hider.bottom() >= p.bottom() && hider.top() < p.bottom()) {
    side = Side::Bottom, edge = hider.top();
  } else if (acrossY && hider.left() <= p.left() && hider.right() > p.left()) {
    side = Side::Left, edge = hider.right();
  } else if (acrossY && hider.right() >= p.right() && hider.left() < p.right()) {
    side = Side::Right, edge = hider.left();
  } else {
    return 0;
  }
  const bool alongY = side == Side::Top || side == Side::Bottom;
  const bool lowSide = side == Side::Top || side == Side::Left;
  const double low = alongY ? f.box.top() : f.box.left();
  const double high = alongY ? f.box.bottom() : f.box.right();
  if (!(edge > low && edge < high)) return 0;

  // An upright quad keeps local x on the target's x and local y on its y:
  // corners 0-3 and 1-2 share an x, corners 0-1 and 3-2 a y.
  const double W = width_, H = height_;
  auto along = [&](const Vertex& v) {
    return alongY ? (flipY_ ? (1 - v.y) * H / 2 : (v.y + 1) * H / 2) : (v.x + 1) * W / 2;
  };
  Vertex* v = vertices_.data() + quad * 4;
  const int pairs[2][2] = {{0, alongY ? 3 : 1}, {alongY ? 1 : 3, 2}};
  for (const auto& pair : pairs) {
    Vertex& a = v[pair[0]];
    Vertex& b = v[pair[1]];
    const bool aGoes = (along(a) < along(b)) == lowSide;
    Vertex& moved = aGoes ? a : b;
    const Vertex& kept = aGoes ? b : a;
    const double from = along(moved), to = along(kept);
    if (!(std::abs(to - from) > 0)) return 0;
    // The corner slides along its edge to the cut, its texture coordinate
    // with it, so the pixels left sample just as before.
    const double t = (edge - from) / (to - from);
    moved.u = static_cast<float>(moved.u + (kept.u - moved.u) * t);
    moved.v = static_cast<float>(moved.v + (kept.v - moved.v) * t);
    if (alongY)
      moved.y = static_cast<float>(flipY_ ? 1 - 2 * edge / H : 2 * edge / H - 1);
    else
      moved.x = static_cast<float>(2 * edge / W - 1);
  }
  const double before = f.area;
  f.area *= (lowSide ? high - edge : edge - low) / (high - low);
  const double from = lowSide ? edge : low, to = lowSide ? high : edge;
  f.box = alongY ? Rect{f.box.x, from, f.box.width, to - from}
                 : Rect{from, f.box.y, to - from, f.box.height};
  return before - f.area;
}

Culled DrawList::cullHidden() {
  constexpr std::size_t kMostHiders = 32;
  const Rect target{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
  // From the last quad back: each is hidden by the opaque ones drawn after it.
  std::vector<Rect> hiders;
  std::vector<bool> hidden(footprints_.size(), false);
  Culled culled;
  for (std::size_t i = footprints_.size(); i-- > 0;) {
    const Footprint& f = footprints_[i];
    for (bool cut = !f.stencilWrite; cut && !hidden[i];) {
      cut = false;
      const Rect pixels = touchedPixels(f.box, target);
      for (const Rect& h : hiders) {
        if (within(pixels, h)) {
          hidden[i] = true;
          break;
        }
        // A band gone, what is left may lie under another.
        if (const double saved = f.upright ? cutBand(i, h) : 0; saved > 0) {
          culled.pixels += static_cast<long long>(saved);
          cut = true;
          break;
        }
      }
    }
    if (hidden[i]) {
      ++culled.quads;
      culled.pixels += static_cast<long long>(f.area);
    } else if (!f.hides.empty() && hiders.size() < kMostHiders) {
      hiders.push_back(f.hides.intersection(target));
    }
  }
  if (culled.quads > 0) compact(hidden);
  return culled;
}

void DrawList::compact(const std::vector<bool>& hidden) {
  std::vector<Vertex> vertices;
  std::vector<Batch> batches;
  std::vector<Footprint> footprints;
  vertices.reserve(vertices_.size());
  footprints.reserve(footprints_.size());
  for (const Batch& b : batches_) {
    Batch kept{b.key, Sampling::Either, footprints.size(), 0, 0};
    for (std::size_t q = b.firstQuad; q < b.firstQuad + b.quads; ++q) {
      if (hidden[q]) continue;
      const auto first = vertices_.begin() + static_cast<std::ptrdiff_t>(q * 4);
      vertices.insert(vertices.end(), first, first + 4);
      footprints.push_back(footprints_[q]);
      // The quads a batch kept sampled alike before, so they still join.
      kept.sampling = *joined(kept.sampling, footprints_[q].sampling);
      ++kept.quads;
      kept.area += footprints_[q].area;
    }
    if (kept.quads == 0) continue;
    // Batches that only the hidden quads kept apart draw as one again.
    if (!batches.empty() && batches.back().key == kept.key) {
      if (const auto s = joined(batches.back().sampling, kept.sampling)) {
        batches.back().sampling = *s;
        batches.back().quads += kept.quads;
        batches.back().area += kept.area;
        continue;
      }
    }
    batches.push_back(kept);
  }
  vertices_ = std::move(vertices);
  batches_ = std::move(batches);
  footprints_ = std::move(footprints);
}

}  // namespace engine::render
