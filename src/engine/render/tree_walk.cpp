/*
 * Walks a display tree and turns what it shows into textured quads on the current DrawList.
 * drawNode settles visibility, colour and masking, sends filtered nodes to drawFiltered, and
 * otherwise draws a node's own content before its children, so children lie on top. The content
 * drawers fetch pictures from the caches at a scale suited to the device and end in emit, bitmaps
 * and rasters by way of emitPicture, which trims clear borders. The caller must have set list,
 * space and stencil first. The walk also notes in texelSources which bitmaps and glyphs were used,
 * which the caller needs to recognise an unchanged frame.
 */
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/renderer_impl.h"

namespace engine {

using namespace render;

namespace {

// Shapes, text and filter pictures are rasterised at scales on a grid of
// eight steps per octave of the device scale, so a tween of a node's scale
// re-rasterises it a few times rather than every frame.
double quantizedScale(double scale, double base) {
  // Written as a negation so that NaN falls back to the base scale along with zero and negative
  // values.
  if (!(scale > 0) || !(base > 0)) return base;
  // Rounds up, so a raster is not visibly coarser than its display: scale 1.5 over base 1 gives
  // 4.68 steps, hence 5, a raster scale of about 1.54. The small subtraction keeps a scale already
  // on a step from slipping to the next through rounding error.
  const double steps = std::ceil(std::log2(scale / base) * 8 - 1e-4);
  // 48 steps are six octaves, so the result stays between 1/64 and 64 times the base.
  return base * std::exp2(std::clamp(steps, -48.0, 48.0) / 8);
}

// How many device pixels one local unit spans along each local axis, the
// most over the corners of `r` (perspective stretches the near side).
std::pair<double, double> axisScales(const Matrix& d, const Rect& r) {
  const auto& m = d.m;
  double su = 0, sv = 0;
  const Point corners[4] = {
      {r.left(), r.top()}, {r.right(), r.top()}, {r.left(), r.bottom()}, {r.right(), r.bottom()}};
  for (const Point& p : corners) {
    const double w = m[6] * p.x + m[7] * p.y + m[8];
    // Corners at or behind the viewer have no usable projection. If all four are skipped the
    // result is 0, which quantizedScale turns into the base scale.
    if (w <= 1e-9) continue;
    const double X = m[0] * p.x + m[1] * p.y + m[2], Y = m[3] * p.x + m[4] * p.y + m[5];
    const double w2 = w * w;
    // These are the derivatives of X / w and Y / w along local x, by the quotient rule. For an
    // affine matrix w is 1 and the expression is just the length of the matrix's first column.
    su = std::max(su, std::hypot((m[0] * w - X * m[6]) / w2, (m[3] * w - Y * m[6]) / w2));
    sv = std::max(sv, std::hypot((m[1] * w - X * m[7]) / w2, (m[4] * w - Y * m[7]) / w2));
  }
  return {su, sv};
}

// FNV-1a over the values a filtered picture depends on.

// Whether local units map onto device pixels exactly at the raster's scale,
// on whole pixels: then every texel lands on one pixel.
bool oneToOne(const Matrix& d, double sx, double sy) {
  const auto& m = d.m;
  auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
  // A turn, a skew or a fractional offset fails the test, and the callers then ask for linear
  // sampling.
  return d.isAffine() && m[1] == 0 && m[3] == 0 && std::abs(m[0] - sx) < 1e-9 * sx &&
         std::abs(m[4] - sy) < 1e-9 * sy && whole(m[2]) && whole(m[5]);
}

// A glyph's texels are its key's: which glyph, at which size and shift.
TexelSource glyphSource(bool bold, std::uint32_t glyph, double pixelSize, int shift) {
  constexpr std::uint64_t kGlyph = 1ull << 63;  // apart from buffers' serials
  // Bold sits at bit 40, clear of the 32-bit glyph index. Sizes come in quarter pixels, so size *
  // 4 is whole: 12.25 with shift 2 gives 49 << 8 | 2.
  return {kGlyph | std::uint64_t{bold} << 40 | std::uint64_t{glyph},
          static_cast<std::uint64_t>(pixelSize * 4) << 8 | static_cast<std::uint64_t>(shift)};
}

}  // namespace

// `m` already includes the node's own transform, while `parentCt` does not include its colour. For
// the root, the node's own visibility, colour, filters and mask are passed over.
void Renderer::Impl::drawNode(const Node& node, const Matrix& m, const ColorTransform& parentCt,
                              bool isRoot) {
  if (!isRoot && (!node.visible || (node.isMask() && !stencil.maskMode))) return;
  ColorTransform own;
  if (!isRoot) {
    own = node.colorTransform;
    own.alphaMultiplier *= node.alpha;
  }
  const ColorTransform ct = parentCt.concat(own);
  // With neither alpha nor an alpha offset nothing below can show, so the whole subtree is
  // skipped. Masks go on regardless, because they mark the stencil by their texture's alpha alone.
  if (!stencil.maskMode && ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;

  // A node that fades as one goes the filters' way: its picture, then faded.
  const bool fadingAsOne = node.fadeAsOne && own.alphaMultiplier < 1;
  if (!stencil.maskMode && !isRoot && (!node.filters.empty() || fadingAsOne)) {
    drawFiltered(node, m, parentCt, own);
    return;
  }
  // While a mask itself is being drawn, masks set on nodes inside it are not applied.
  const Node* maskNode = !stencil.maskMode && !isRoot ? node.mask().get() : nullptr;
  if (!maskNode) {
    drawOwn(node, m, ct);
    drawChildren(node, m, ct);
    return;
  }
  // Two marks are taken: `before` allows the mask's own quads to be undone, `pushed` shows whether
  // the content added anything after them.
  const DrawList::Mark before = list->mark();
  pushMask(*maskNode);
  const DrawList::Mark pushed = list->mark();
  drawOwn(node, m, ct);
  drawChildren(node, m, ct);
  if (list->mark() == pushed) {
    // Nothing drew under the mask: its stencil passes are not needed either.
    list->rollback(before);
    // pushMask raised the level and popMask is not called on this path, so the level is lowered by
    // hand; otherwise later nodes would be drawn against a mask that is gone.
    --stencil.level;
  } else {
    popMask(*maskNode);
  }
}

void Renderer::Impl::drawChildren(const Node& node, const Matrix& m, const ColorTransform& ct) {
  for (const auto& child : node.children()) {
    // drawNode makes the same test, but checking here spares working out the matrix of a hidden
    // child.
    if (!child->visible || (child->isMask() && !stencil.maskMode)) continue;
    drawNode(*child, child->concatenatedMatrix(m), ct);
  }
}

// The first matching type decides. A node of none of these types, such as a plain container, draws
// nothing itself and contributes only its children.
void Renderer::Impl::drawOwn(const Node& node, const Matrix& m, const ColorTransform& ct) {
  if (auto* shape = dynamic_cast<const Shape*>(&node)) {
    drawShape(*shape, m, ct);
  } else if (auto* bitmap = dynamic_cast<const Bitmap*>(&node)) {
    drawBitmap(*bitmap, m, ct);
  } else if (auto* text = dynamic_cast<const TextField*>(&node)) {
    drawText(*text, m, ct);
  } else if (auto* raster = dynamic_cast<const RasterNode*>(&node)) {
    drawRaster(*raster, m, ct);
  }
}

// Tests the box around the transformed rectangle, so a turned picture may pass although no pixel
// of it shows; the test only serves to skip work early.
bool Renderer::Impl::offTarget(const Matrix& device, const Rect& local) const {
  const Rect r = device.applyToRect(local);
  return !r.intersects(space.clip);
}

void Renderer::Impl::drawShape(const Shape& shape, const Matrix& m, const ColorTransform& ct) {
  const Graphics& g = shape.graphics();
  if (g.empty()) return;
  const Rect bounds = g.bounds();
  const Matrix d = toDevice(m);
  if (offTarget(d, expand(bounds, 1, 1))) return;

  // A lone filled rectangle on whole device pixels needs no raster: one
  // solid quad (full-canvas backgrounds are the common case).
  const auto& groups = g.groups();
  if (groups.size() == 1 && groups[0].fill && !groups[0].line && groups[0].contours.size() == 1 &&
      d.isAffine() && d.m[1] == 0 && d.m[3] == 0) {
    const auto& pts = groups[0].contours[0].points;
    // The contour may close itself by repeating its first point, which makes five points.
    bool rect = pts.size() == 4 || (pts.size() == 5 && pts[4] == pts[0]);
    if (rect) {
      const Rect r = bounds;
      // Each point must be a corner of the bounds: in a box from (0, 0) to (10, 5), the point (10,
      // 5) passes and (4, 5) does not.
      for (std::size_t i = 0; i < 4 && rect; ++i) {
        const Point p = pts[i];
        rect = (p.x == r.left() || p.x == r.right()) && (p.y == r.top() || p.y == r.bottom());
      }
      const Rect dr = d.applyToRect(r);
      auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
      // An edge at 2.5, say, would cover half a pixel and needs the anti-aliased raster below, so
      // only whole edges take the short way.
      if (rect && whole(dr.left()) && whole(dr.right()) && whole(dr.top()) && whole(dr.bottom())) {
        const std::uint32_t c = groups[0].fill->color;
        const float tint[3] = {((c >> 16) & 0xFF) / 255.f, ((c >> 8) & 0xFF) / 255.f,
                               (c & 0xFF) / 255.f};
        // The fill's colour travels as the tint of a white texel and its alpha in the multiplier,
        // so the node's colour transform still applies as for a picture.
        ColorTransform withFill = ct;
        withFill.alphaMultiplier *= groups[0].fill->alpha;
        withFill.alphaOffset *= 1;
        emit(d, r, whiteTexel(), Sampling::Either, withFill, tint, groups[0].fill->alpha >= 1);
        return;
      }
    }
  }

  const auto [su, sv] = axisScales(d, bounds);
  double rsx = quantizedScale(su, space.baseScaleX), rsy = quantizedScale(sv, space.baseScaleY);
  // Keep rasters within what a texture can hold.
  const double limit = 4000;
  // Each axis is limited by itself, with two units allowed for the margin: bounds 1998 wide allow
  // a scale of at most 2.
  rsx = std::min(rsx, limit / std::max(1.0, bounds.width + 2));
  rsy = std::min(rsy, limit / std::max(1.0, bounds.height + 2));
  PictureCache::ShapeEntry* e = pictures.shapeRaster(shape, rsx, rsy, stats);
  if (!e) return;
  // The raster's origin and size are in raster pixels, and dividing by the raster scale brings
  // them back to local units: an origin of -3 at scale 1.5 is x = -2. The device matrix then
  // scales the quad up again.
  const Rect local{e->originX / rsx, e->originY / rsy, e->picture.width / rsx,
                   e->picture.height / rsy};
  emit(d, local, e->picture.ref(pictures.atlas()),
       oneToOne(d, rsx, rsy) ? Sampling::Either : Sampling::Linear, ct, kWhite, false);
}

void Renderer::Impl::drawBitmap(const Bitmap& bitmap, const Matrix& m, const ColorTransform& ct) {
  const auto& buffer = bitmap.buffer();
  if (!buffer || buffer->disposed() || buffer->width() <= 0 || buffer->height() <= 0) return;
  Matrix d = toDevice(m);
  const Rect local = buffer->rect();
  if (offTarget(d, local)) return;
  PictureCache::BitmapEntry* e = pictures.bitmapTexture(buffer);
  if (!e) return;
  // A buffer whose version has moved on makes the frame count as changed, even where the quads are
  // the same.
  texelSources.push_back({buffer->serial(), buffer->version()});
  Sampling sampling = bitmap.smoothing ? Sampling::Linear : Sampling::Nearest;
  // Bitmaps drawn unscaled and unturned snap to whole pixels, so they stay
  // sharp and sample as cheaply as can be.
  const auto& dm = d.m;
  if (d.isAffine() && dm[1] == 0 && dm[3] == 0 && std::abs(dm[0] - 1) <= 1e-3 &&
      std::abs(dm[4] - 1) <= 1e-3) {
    // Replaces the matrix by a plain shift, which also drops a scale error of up to a thousandth:
    // an offset of 10.4 becomes 10.
    d = Matrix::translation(std::round(dm[2]), std::round(dm[5]));
    sampling = Sampling::Either;
  }
  if (const AtlasSlot* tinted =
          stencil.maskMode
              ? nullptr
              : pictures.tintedCopy(bitmap, buffer, ct, sampling == Sampling::Linear)) {
    ++stats.tintedCopies;
    // The copy has the colour change worked in already, so only the fade is left; passing `ct`
    // would apply the colours twice.
    ColorTransform fade;
    fade.alphaMultiplier = ct.alphaMultiplier;
    emitPicture(d, local, atlasRef(pictures.atlas(), *tinted), e->coverage, sampling, fade,
                opaqueInterior(*buffer, e->coverage));
    return;
  }
  emitPicture(d, local, e->picture.ref(pictures.atlas()), e->coverage, sampling, ct,
              opaqueInterior(*buffer, e->coverage));
}

// Art made as pixels for the scale it is shown at (SVG art): asked for at the
// device scale, in steps, within what a texture holds; rasters are shared
// pixel buffers, so every instance of one piece of art uses one texture.
void Renderer::Impl::drawRaster(const RasterNode& node, const Matrix& m, const ColorTransform& ct) {
  const Rect bounds = node.ownBounds();
  if (bounds.empty()) return;
  const Matrix d = toDevice(m);
  if (offTarget(d, expand(bounds, 1, 1))) return;
  const auto [su, sv] = axisScales(d, bounds);
  // One scale serves both axes, and the larger is taken so that neither runs short of pixels.
  double scale = quantizedScale(std::max(su, sv), std::max(space.baseScaleX, space.baseScaleY));
  scale = std::min(scale, Atlas::kMaxItem / (std::max(bounds.width, bounds.height) + 2));
  const Raster raster = node.rasterAt(scale);
  if (!raster.pixels || raster.area.empty()) return;
  PictureCache::BitmapEntry* e =
      pictures.bitmapTexture(std::const_pointer_cast<PixelBuffer>(raster.pixels));
  if (!e) return;
  texelSources.push_back({raster.pixels->serial(), raster.pixels->version()});
  const auto pixels = std::const_pointer_cast<PixelBuffer>(raster.pixels);
  const AtlasSlot* tinted =
      stencil.maskMode ? nullptr : pictures.tintedCopy(node, pixels, ct, true);
  if (tinted) ++stats.tintedCopies;
  ColorTransform fade;
  fade.alphaMultiplier = ct.alphaMultiplier;
  // The quad covers the area the raster reports, which need not equal the node's bounds.
  emitPicture(d, raster.area,
              tinted ? atlasRef(pictures.atlas(), *tinted) : e->picture.ref(pictures.atlas()),
              e->coverage, Sampling::Linear, tinted ? fade : ct,
              opaqueInterior(*raster.pixels, e->coverage));
}

void Renderer::Impl::drawText(const TextField& field, const Matrix& m, const ColorTransform& ct) {
  const Matrix d = toDevice(m);
  const Rect box = field.ownBounds();
  const auto& lines = field.lines();
  const TextFormat& fmt = field.format();
  const bool focused = focus == &field && !stencil.maskMode;
  // Lines can reach past the field's box, so the visibility test uses both together. An empty line
  // counts as one unit wide, so its rectangle has an area.
  Rect extent = box;
  for (const auto& l : lines)
    extent = extent.united({l.x, l.y, std::max(1.0, l.width), field.lineHeight()});
  if (offTarget(d, expand(extent, 4, 4))) return;
  const std::string& text = field.text();
  const double lineHeight = field.lineHeight();

  const std::uint32_t c = fmt.color;
  const float tint[3] = {((c >> 16) & 0xFF) / 255.f, ((c >> 8) & 0xFF) / 255.f, (c & 0xFF) / 255.f};

  if (focused && field.selectionEnd() > field.selectionBegin()) {
    // The selection's highlight, behind the glyphs.
    const float highlight[3] = {0.60f, 0.80f, 1.0f};
    // The selection counts code points while lines hold byte offsets, so both counters advance
    // together: in "aéb" the b is code point 2 but byte 3. They only move forward, which relies on
    // the lines being in text order.
    std::size_t cpIndex = 0, byte = 0;
    auto advanceTo = [&](std::size_t targetByte) {
      while (byte < targetByte && byte < text.size()) {
        byte += utf8::lengthAt(text, byte);
        ++cpIndex;
      }
    };
    for (const auto& l : lines) {
      advanceTo(l.begin);
      const std::size_t lineFirst = cpIndex;
      std::size_t b = byte;
      // A selection begun on an earlier line starts here at the line's first character.
      const std::size_t selB = std::max(field.selectionBegin(), lineFirst);
      double x0 = l.x, x1 = l.x;
      std::size_t cp = lineFirst;
      bool any = false;
      // x0 follows x1 until the selection starts, and x1 stops at its end. With three characters
      // 10 wide from x = 0 and the selection covering just the second, the highlight runs from 10
      // to 20.
      while (b < l.end) {
        const std::size_t n = utf8::lengthAt(text, b);
        const double w = measurer->advance(fmt, std::string_view(text).substr(b, n));
        if (cp == selB) x0 = x1;
        if (cp >= selB && cp < field.selectionEnd()) any = true;
        if (cp < field.selectionEnd()) x1 += w;
        b += n;
        ++cp;
        if (cp <= selB) x0 = x1;
      }
      if (any && x1 > x0)
        emit(d, {x0, l.y, x1 - x0, lineHeight}, whiteTexel(), Sampling::Either, ct, highlight,
             false);
    }
  }

  const auto [su, sv] = axisScales(d, box);
  (void)su;
  const double rs = quantizedScale(sv, space.baseScaleY);
  // Rounded to quarter pixels, so nearby scales share cached glyphs: size 12 at scale 1.542 is
  // 18.504, drawn as 18.5. Text that comes out below one pixel is left out.
  const double pixelSize = std::round(std::clamp(fmt.size * rs, 0.0, 400.0) * 4) / 4;
  if (pixelSize >= 1) {
    // Uses the rounded size rather than `rs`, so the quads match the glyph pictures exactly.
    const double scale = pixelSize / fmt.size;  // glyph pixels per local unit
    // Glyphs land on whole device pixels when the field is drawn unrotated
    // at its raster scale, which keeps ordinary text crisp.
    const bool snap = d.isAffine() && d.m[1] == 0 && d.m[3] == 0 &&
                      std::abs(d.m[0] - scale) < 1e-6 * scale &&
                      std::abs(d.m[4] - scale) < 1e-6 * scale;
    // The device offset counts only when snapping. It is added before rounding and taken off again
    // in the quad, because the matrix will apply it.
    const double ox = snap ? d.m[2] : 0, oy = snap ? d.m[5] : 0;
    const double baseline = measurer->baseline(fmt);
    for (const auto& l : lines) {
      // In a field of fixed size, lines starting at or below the bottom edge are dropped; stopping
      // at the first one relies on the lines running from top to bottom.
      if (field.autoSize() == AutoSize::None && l.y >= box.height) break;
      const double baseY = std::round((l.y + baseline) * scale + oy);
      double pen = l.x;
      // decodeUtf8 moves `i` on past the character it reads, so the loop has no step of its own.
      for (std::size_t i = l.begin; i < l.end && i < text.size();) {
        const std::uint32_t cp = decodeUtf8(text, i);
        const std::uint32_t gi = fontLibrary->glyphIndex(fmt.bold, cp);
        const double advance = fontLibrary->advance(fmt.bold, gi) * fmt.size;
        if (cp != ' ' && cp != '\n' && cp != '\r') {
          // The pen position splits into a whole pixel and a quarter-pixel shift, which selects
          // the glyph picture: 10.6 gives pixel 10 and shift 2.
          const double devPen = pen * scale + ox;
          const double whole = std::floor(devPen);
          const int shift = std::clamp(static_cast<int>((devPen - whole) * 4), 0, 3);
          if (const PictureCache::GlyphEntry* ge = pictures.glyph(fmt.bold, gi, pixelSize, shift)) {
            texelSources.push_back(glyphSource(fmt.bold, gi, pixelSize, shift));
            const Rect quad{(whole + ge->left - ox) / scale, (baseY - ge->top - oy) / scale,
                            ge->width / scale, ge->height / scale};
            emit(d, quad, ge->picture.ref(pictures.atlas()),
                 snap ? Sampling::Either : Sampling::Linear, ct, tint, false);
          }
        }
        // The pen keeps its unrounded position, so rounding does not add up along a line. Spaces
        // and characters without a picture move it too.
        pen += advance;
      }
    }
  }

  if (focused) {
    const Point caret = field.caretPosition();
    // At least 1.5 local units and at least one device pixel: at half size the caret becomes 2
    // units wide.
    const double width = std::max(1.5, 1.0 / std::max(1e-6, su));
    emit(d, {caret.x - width / 2, caret.y, width, lineHeight}, whiteTexel(), Sampling::Either, ct,
         tint, false);
  }
}

// ---------------------------------------------------------------------------
// Emission

void Renderer::Impl::emit(const Matrix& d, const Rect& local, const TexRef& tex, Sampling sampling,
                          const ColorTransform& ct, const float tint[3], bool opaque,
                          double texelPixels, const Rect& opaquePart) {
  // The pixel count is taken as quads are added; cull later takes off the ones it removes.
  stats.pixelsShaded +=
      list->add(Quad{d, local, tex, sampling, ct, tint, opaque, texelPixels, opaquePart},
                space.clip, stencil);
}

IRect Renderer::Impl::opaqueInterior(const PixelBuffer& pixels, const Coverage& cov) {
  // An entirely opaque picture needs no inner rectangle, and a mask's drawing hides nothing.
  if (cov.opaque || stencil.maskMode) return {};
  if (cov.interior) return *cov.interior;
  return interiors.of(pixels, pictures.frame());
}

void Renderer::Impl::emitPicture(const Matrix& d, const Rect& local, const TexRef& tex,
                                 const Coverage& cov, Sampling sampling, const ColorTransform& ct,
                                 const IRect& opaqueTexels) {
  // Also keeps the divisions by the picture's size below from dividing by zero.
  if (cov.width <= 0 || cov.height <= 0) return;
  const IRect full{0, 0, cov.width, cov.height};
  IRect shown = full;
  // An alpha offset lights up clear texels too.
  if (ct.alphaOffset <= 0 && !stencil.maskMode) {
    if (cov.visible.empty()) return;
    // Bilinear sampling reaches one texel beyond a pixel's own.
    const int reach = sampling == Sampling::Linear ? 1 : 0;
    // For visible texels 4 to 7 of 16, linear sampling widens the span to 3 up to 9, that is 6
    // texels; the bounds keep it inside the picture.
    const int x0 = std::max(0, cov.visible.x - reach), y0 = std::max(0, cov.visible.y - reach);
    const int x1 = std::min(cov.width, cov.visible.x + cov.visible.width + reach);
    const int y1 = std::min(cov.height, cov.visible.y + cov.visible.height + reach);
    shown = {x0, y0, x1 - x0, y1 - y0};
  }
  // Local units and texture coordinates per texel. The quad and its texture rectangle are trimmed
  // by the same texels, so the picture does not shift: 64 texels over 32 units make trimming 3
  // texels move the edge by 1.5 units.
  const double kx = local.width / cov.width, ky = local.height / cov.height;
  const double du = (tex.u1 - tex.u0) / cov.width, dv = (tex.v1 - tex.v0) / cov.height;
  const TexRef t{tex.texture,
                 static_cast<float>(tex.u0 + shown.x * du),
                 static_cast<float>(tex.v0 + shown.y * dv),
                 static_cast<float>(tex.u0 + (shown.x + shown.width) * du),
                 static_cast<float>(tex.v0 + (shown.y + shown.height) * dv),
                 tex.atlas};
  const Rect l{local.x + shown.x * kx, local.y + shown.y * ky, shown.width * kx, shown.height * ky};
  // An upright picture's texel size tells how far in linear sampling blends.
  const double texelPixels =
      d.isAffine() ? std::max(std::hypot(d.m[0], d.m[3]) * kx, std::hypot(d.m[1], d.m[4]) * ky) : 0;
  // Measured from the untrimmed corner, since these texels count from the picture's own origin and
  // not from the trimmed part.
  const Rect opaquePart = opaqueTexels.empty()
                              ? Rect{}
                              : Rect{local.x + opaqueTexels.x * kx, local.y + opaqueTexels.y * ky,
                                     opaqueTexels.width * kx, opaqueTexels.height * ky};
  // The quad is passed as opaque only if untrimmed and opaque throughout; otherwise just
  // `opaquePart` may hide what lies behind.
  emit(d, l, t, sampling, ct, kWhite, shown == full && cov.opaque, texelPixels, opaquePart);
}

}  // namespace engine
