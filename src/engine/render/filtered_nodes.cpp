/*
 * Draws a node that has filters as a single quad, remaking its picture only when a hash of what it
 * depends on has changed. drawFiltered() measures the subtree with subtreeBounds(), pads and clips
 * that to a region of whole pixels, and hashes the tree along with its place in the region. On a
 * mismatch it points the renderer's shared list, space and stencil level at a scratch target,
 * gathers and executes the subtree there, puts them back and runs the filters. Either way the quad
 * then goes into the outer list with the node's colour and mask.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <variant>

#include "engine/render/renderer_impl.h"

// Filtered subtrees: the node is drawn alone into an offscreen picture, its
// filters make a new picture from it, and the result is drawn like any
// other picture until anything under the node changes.

namespace engine {

using namespace render;

namespace {

// FNV-1a over the values a filtered picture depends on.
class Hasher {
 public:
  // Values are compared by their bits, so 0.0 and -0.0 hash apart, which costs no more than a
  // needless redraw.
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
  }
  void add(double v) { bytes(&v, sizeof v); }
  // Integers and flags are cast by the callers, because a bare int or bool would be ambiguous
  // between this overload and the double one.
  void add(std::uint64_t v) { bytes(&v, sizeof v); }
  void add(const void* p) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  void add(const Matrix& m) {
    for (double v : m.m) add(v);
  }
  void add(const ColorTransform& c) {
    for (double v : {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier,
                     c.redOffset, c.greenOffset, c.blueOffset, c.alphaOffset})
      add(v);
  }
  void add(const Filter& f) {
    // The kind goes in first, so filters of different kinds with similar numbers don't run
    // together.
    add(static_cast<std::uint64_t>(f.index()));
    if (auto* b = std::get_if<BlurFilter>(&f)) {
      for (double v : {b->blurX, b->blurY, static_cast<double>(b->quality)}) add(v);
    } else if (auto* g = std::get_if<GlowFilter>(&f)) {
      for (double v : {static_cast<double>(g->color), g->alpha, g->blurX, g->blurY, g->strength,
                       static_cast<double>(g->quality), double(g->inner), double(g->knockout)})
        add(v);
    } else if (auto* s = std::get_if<DropShadowFilter>(&f)) {
      for (double v : {s->distance, s->angle, static_cast<double>(s->color), s->alpha, s->blurX,
                       s->blurY, s->strength, static_cast<double>(s->quality), double(s->inner),
                       double(s->knockout), double(s->hideObject)})
        add(v);
    }
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

// Everything under `node` its filtered picture depends on.
void hashTree(Hasher& h, const Node& node, bool isRoot, const Matrix& rootMatrix,
              const Node* renderRoot, const TextField* focus) {
  h.add(&node);
  h.add(node.contentVersion());
  h.add(static_cast<std::uint64_t>(node.visible));
  // The root's own placement, colour, filters and mask are left out. drawFiltered() hashes the
  // matrix and filters itself and applies colour and mask to the finished picture, so a node that
  // merely fades keeps it.
  if (!isRoot) {
    for (double v : {node.x, node.y, node.z, node.scaleX, node.scaleY, node.rotation,
                     node.rotationX, node.rotationY, node.alpha})
      h.add(v);
    h.add(node.colorTransform);
    for (const auto& f : node.filters) h.add(f);
    if (node.mask()) {
      // A mask is hashed by its full matrix to the render root and then walked as a root, which
      // leaves out its own placement fields.
      h.add(rootMatrix * node.mask()->matrixTo(renderRoot));
      hashTree(h, *node.mask(), true, rootMatrix, renderRoot, focus);
    }
  }
  if (auto* b = dynamic_cast<const Bitmap*>(&node); b && b->buffer()) {
    h.add(b->buffer().get());
    // Pixels can change while the buffer stays the same object, so the pointer alone would miss
    // it.
    h.add(b->buffer()->version());
    h.add(static_cast<std::uint64_t>(b->smoothing));
  }
  if (auto* t = dynamic_cast<const TextField*>(&node))
    h.add(static_cast<std::uint64_t>(focus == t));
  // The count keeps shapes of tree apart: a child holding a grandchild gives counts 1, 1, 0, two
  // siblings give 2, 0, 0.
  h.add(static_cast<std::uint64_t>(node.numChildren()));
  for (const auto& child : node.children())
    hashTree(h, *child, false, rootMatrix, renderRoot, focus);
}

}  // namespace

// Bounds in device pixels of what the subtree draws, where `m` is the node's own matrix. Hidden
// nodes and masks add nothing, except at the root, which is measured regardless.
Rect Renderer::Impl::subtreeBounds(const Node& node, const Matrix& m, bool isRoot) {
  if (!isRoot && (!node.visible || node.isMask())) return {};
  const Matrix d = toDevice(m);
  Rect r;
  const Rect own = node.ownBounds();
  // The extra unit around a shape is in its own coordinates, so at scale 2 it becomes two pixels.
  if (!own.empty()) r = d.applyToRect(dynamic_cast<const Shape*>(&node) ? expand(own, 1, 1) : own);
  for (const auto& child : node.children())
    r = r.united(subtreeBounds(*child, child->concatenatedMatrix(m), false));
  // Filters further down spread their node's drawing, so they widen the box here. The root's are
  // left to drawFiltered(), which would otherwise count them twice.
  if (!isRoot && !node.filters.empty() && !r.empty()) {
    const FilterPadding p = filterPadding(node.filters, space.baseScaleX, space.baseScaleY);
    r = expand(r, p.x, p.y);
  }
  return r;
}

void Renderer::Impl::drawFiltered(const Node& node, const Matrix& m, const ColorTransform& parentCt,
                                  const ColorTransform& own) {
  const Rect content = subtreeBounds(node, m, true);
  if (content.empty()) return;
  const FilterPadding pad = filterPadding(node.filters, space.baseScaleX, space.baseScaleY);
  // Only what can reach the target matters, plus the margin a blur reads.
  const Rect wanted = expand(content, pad.x, pad.y).intersection(expand(space.clip, pad.x, pad.y));
  // Content lying only in the margin around the clip would never show, so it is dropped.
  if (wanted.empty() || !wanted.intersects(space.clip)) return;
  // Rounded outwards to whole pixels: 10.3 to 20.2 becomes 10 to 21. Each side is capped at 4096,
  // which crops at the right and bottom.
  IRect region{static_cast<int>(std::floor(wanted.x)), static_cast<int>(std::floor(wanted.y)), 0,
               0};
  region.width = std::min(4096, static_cast<int>(std::ceil(wanted.right())) - region.x);
  region.height = std::min(4096, static_cast<int>(std::ceil(wanted.bottom())) - region.y);
  if (region.empty()) return;

  // Placement is taken relative to the region's corner, so a node that moves by whole pixels can
  // keep its signature and its picture.
  const Matrix toRegion = Matrix::translation(-region.x, -region.y) * toDevice(m);
  Hasher h;
  h.add(toRegion);
  h.add(static_cast<std::uint64_t>(region.width) << 32 | static_cast<std::uint32_t>(region.height));
  for (const auto& f : node.filters) h.add(f);
  h.add(space.baseScaleX);
  h.add(space.baseScaleY);
  hashTree(h, node, true, rootMatrix, renderRoot, focus);

  // The reference stays good if filtered nodes further down add entries meanwhile, as an
  // unordered_map doesn't move its elements when it grows.
  FilterEntry& entry = filters.entryFor(node);
  // Entries are found by address, so a new node at a dead one's address must not inherit its
  // picture.
  const bool sameOwner = !entry.owner.expired() && entry.owner.lock().get() == &node;
  const bool cached = sameOwner && entry.signature == h.value() &&
                      entry.region.width == region.width && entry.region.height == region.height &&
                      entry.picture.usable(pictures.atlas());
  if (!cached) {
    picturesRedrawn = true;
    const int w = region.width, hgt = region.height;
    // The node alone, without its own colour, into a scratch target.
    ScratchTargets::Target& source = filters.scratch().acquire(w, hgt, pictures.frame());
    {
      DrawList dl(source.target.framebuffer.get(), source.target.width, source.target.height,
                  false);
      DrawList* outerList = list;
      const Space outerSpace = space;
      const int outerLevel = stencil.level;
      list = &dl;
      // The region's corner becomes the origin of the scratch target.
      space.stageToDevice = Matrix::translation(-region.x, -region.y) * space.stageToDevice;
      space.clip = {0, 0, static_cast<double>(w), static_cast<double>(hgt)};
      stencil.level = 0;
      drawOwn(node, m, ColorTransform{});
      drawChildren(node, m, ColorTransform{});
      // The calls above gather quads in `dl`, so clearing can wait until just before they are
      // executed. Scissor and stencil mask are reset first because glClear obeys both.
      glBindFramebuffer(GL_FRAMEBUFFER, dl.framebuffer());
      glViewport(0, 0, dl.width(), dl.height());
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 0);
      glStencilMask(0xFF);
      glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      execute(dl);
      list = outerList;
      space = outerSpace;
      stencil.level = outerLevel;
    }
    entry = FilterEntry{};
    entry.owner = node.weak_from_this();
    entry.signature = h.value();
    entry.region = region;
    // This also gives `source` back to the scratch pool.
    filters.filter(pictures.atlas(), source, node.filters, w, hgt, space.baseScaleX,
                   space.baseScaleY, pictures.frame(), entry, stats);
  }
  // Marked on reuse as well, or purge() would drop a picture that is still on screen.
  entry.lastUsed = pictures.frame();

  // The picture goes on like any other, in device pixels, with the node's
  // colour and its mask.
  const Node* maskNode = node.mask().get();
  // The mask cuts the filtered result, glow and blur included, and not the drawing that went into
  // it.
  if (maskNode) pushMask(*maskNode);
  // The region starts on a whole pixel and has one texel per pixel, so either sampler will do. It
  // is passed as not opaque because it may have transparent parts.
  emit(Matrix::translation(region.x, region.y),
       {0, 0, static_cast<double>(region.width), static_cast<double>(region.height)},
       entry.picture.ref(pictures.atlas()), Sampling::Either, parentCt.concat(own), kWhite, false);
  if (maskNode) popMask(*maskNode);
}

}  // namespace engine
