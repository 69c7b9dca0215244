#include "engine/render/renderer.h"

#include "engine/display/raster_node.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/display/shape.h"
#include "engine/display/text_field.h"
#include "engine/render/atlas.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/rasterizer.h"
#include "engine/render/shaders.h"

namespace engine {

using namespace render;

namespace {

// Shapes, text and filter pictures are rasterised at scales on a grid of
// eight steps per octave of the device scale, so a tween of a node's scale
// re-rasterises it a few times rather than every frame.
double quantizedScale(double scale, double base) {
  if (!(scale > 0) || !(base > 0)) return base;
  const double steps = std::ceil(std::log2(scale / base) * 8 - 1e-4);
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
    if (w <= 1e-9) continue;
    const double X = m[0] * p.x + m[1] * p.y + m[2], Y = m[3] * p.x + m[4] * p.y + m[5];
    const double w2 = w * w;
    su = std::max(su, std::hypot((m[0] * w - X * m[6]) / w2, (m[3] * w - Y * m[6]) / w2));
    sv = std::max(sv, std::hypot((m[1] * w - X * m[7]) / w2, (m[4] * w - Y * m[7]) / w2));
  }
  return {su, sv};
}

Rect expand(const Rect& r, double dx, double dy) {
  return {r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy};
}

// FNV-1a over the values a filtered picture depends on.
class Hasher {
 public:
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
  }
  void add(double v) { bytes(&v, sizeof v); }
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

// A texture and the part of it that holds an image.
struct TexRef {
  GLuint texture = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool atlas = false;
};

TexRef atlasRef(const Atlas& atlas, const AtlasSlot& slot) {
  const float k = 1.0f / Atlas::kPageSize;
  return {atlas.texture(slot.page),
          slot.rect.x * k,
          slot.rect.y * k,
          (slot.rect.x + slot.rect.width) * k,
          (slot.rect.y + slot.rect.height) * k,
          true};
}

// Either a slot of the atlas or, for big pictures, a texture of its own.
struct Picture {
  AtlasSlot slot;
  GlTexture own;
  RenderTarget ownTarget;  // filter pictures too big for the atlas
  int width = 0, height = 0;

  bool usable(Atlas& atlas) {
    if (own || ownTarget.texture) return true;
    return slot.page >= 0 && atlas.valid(slot);
  }
  TexRef ref(const Atlas& atlas) const {
    if (own) return {own.get(), 0, 0, 1, 1, false};
    if (ownTarget.texture) {
      return {ownTarget.texture.get(),
              0,
              0,
              static_cast<float>(width) / ownTarget.width,
              static_cast<float>(height) / ownTarget.height,
              false};
    }
    return atlasRef(atlas, slot);
  }
};

// Cheapest first; a quad may be drawn by any program after its own.
enum class Program : std::uint8_t { Plain, Offset, Transform, Mask };
enum class StencilOp : std::uint8_t { None, Test, Increment, Decrement };
// Pictures drawn one texel per pixel look the same either way, so they
// take whichever sampler the batch has (nearest being the cheaper).
enum class Sampling : std::uint8_t { Either, Linear, Nearest };

struct BatchKey {
  GLuint texture = 0;
  Program program = Program::Plain;
  bool blend = true;
  StencilOp stencil = StencilOp::None;
  int stencilRef = 0;
  friend bool operator==(const BatchKey&, const BatchKey&) = default;
};

// The sampling a batch ends up with when a quad joins it, or nothing when
// they cannot share.
std::optional<Sampling> joined(Sampling batch, Sampling quad) {
  if (batch == quad || quad == Sampling::Either) return batch;
  if (batch == Sampling::Either) return quad;
  return std::nullopt;
}

struct Vertex {
  float x, y, order, w;
  float u, v;
  float mult[4];
  float offs[4];
};
static_assert(sizeof(Vertex) == 14 * sizeof(float));

struct Batch {
  BatchKey key;
  Sampling sampling = Sampling::Either;
  std::size_t firstQuad = 0;
  std::size_t quads = 0;
  double area = 0;
};

// Rewrites plain quads' colours for the dearer shaders (straight multipliers).
void toStraight(std::vector<Vertex>& vertices, std::size_t firstQuad, std::size_t quads) {
  for (std::size_t i = firstQuad * 4; i < (firstQuad + quads) * 4; ++i) {
    Vertex& v = vertices[i];
    const float a = v.mult[3];
    for (int c = 0; c < 3; ++c) v.mult[c] = a > 0 ? v.mult[c] / a : 0;
  }
}

// The quads of one render target, in the order they were emitted. With a
// depth buffer, the solid middles of opaque pictures go in a list of their
// own, drawn first and front to back: llvmpipe pays for every pixel it
// shades, and whatever such a middle covers is then never shaded at all.
struct DrawList {
  GLuint framebuffer = 0;
  int width = 0, height = 0;
  bool flipY = false;
  bool depth = false;       // the target has a depth buffer for solid quads
  std::uint32_t order = 0;  // quads painted so far, solid ones included
  std::vector<Vertex> vertices;
  std::vector<Batch> batches;
  std::vector<Vertex> solidVertices;
  std::vector<Batch> solidBatches;
};

// What of a picture is worth drawing, in its texels.
struct Coverage {
  int width = 0, height = 0;
  IRect visible;  // anything above zero alpha
  IRect solid;    // fully opaque
  // Rounded pictures (most art) have a solid middle far bigger than any one
  // rectangle in them: a few bands of rows, each with the run of columns
  // opaque on all its rows, cover most of it.
  std::vector<IRect> bands;
};

// Up to `most` bands of consecutive rows, cut where they hold the most
// opaque texels; each band is its rows' common opaque run (maybe none).
std::vector<IRect> solidBands(const Image& image, const IRect& visible, int most) {
  const int top = visible.y, rows = visible.height;
  if (rows <= 0) return {};
  // The longest opaque run of each row.
  std::vector<int> runL(static_cast<std::size_t>(rows)), runR(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    int bestL = 0, bestR = 0;
    for (int x = visible.x, end = visible.x + visible.width; x < end;) {
      if (image.alphaAt(x, top + r) != 255) {
        ++x;
        continue;
      }
      const int l = x;
      while (x < end && image.alphaAt(x, top + r) == 255) ++x;
      if (x - l > bestR - bestL) {
        bestL = l;
        bestR = x;
      }
    }
    runL[static_cast<std::size_t>(r)] = bestL;
    runR[static_cast<std::size_t>(r)] = bestR;
  }
  // value[a][b]: opaque texels of one band over rows a..b-1.
  auto at = [rows](int a, int b) { return static_cast<std::size_t>(a) * (rows + 1) + b; };
  std::vector<long long> value(static_cast<std::size_t>(rows + 1) * (rows + 1), 0);
  for (int a = 0; a < rows; ++a) {
    int l = runL[static_cast<std::size_t>(a)], r = runR[static_cast<std::size_t>(a)];
    for (int b = a + 1; b <= rows; ++b) {
      l = std::max(l, runL[static_cast<std::size_t>(b - 1)]);
      r = std::min(r, runR[static_cast<std::size_t>(b - 1)]);
      value[at(a, b)] = r > l ? static_cast<long long>(r - l) * (b - a) : 0;
    }
  }
  // best[k][b]: the most opaque texels rows 0..b-1 give in k bands.
  const int k = std::max(1, most);
  std::vector<long long> best(static_cast<std::size_t>(k + 1) * (rows + 1), -1);
  std::vector<int> cut(best.size(), 0);
  auto bi = [rows](int kk, int b) { return static_cast<std::size_t>(kk) * (rows + 1) + b; };
  best[bi(0, 0)] = 0;
  for (int kk = 1; kk <= k; ++kk)
    for (int b = 1; b <= rows; ++b)
      for (int a = 0; a < b; ++a) {
        if (best[bi(kk - 1, a)] < 0) continue;
        const long long v = best[bi(kk - 1, a)] + value[at(a, b)];
        if (v > best[bi(kk, b)]) {
          best[bi(kk, b)] = v;
          cut[bi(kk, b)] = a;
        }
      }
  int kk = 1;
  for (int i = 2; i <= k; ++i)
    if (best[bi(i, rows)] > best[bi(kk, rows)]) kk = i;
  std::vector<IRect> bands;
  for (int b = rows; kk > 0; --kk) {
    const int a = cut[bi(kk, b)];
    int l = visible.x + visible.width, r = visible.x;
    if (value[at(a, b)] > 0) {
      l = 0;
      r = visible.x + visible.width;
      for (int y = a; y < b; ++y) {
        l = std::max(l, runL[static_cast<std::size_t>(y)]);
        r = std::min(r, runR[static_cast<std::size_t>(y)]);
      }
    }
    bands.push_back({r > l ? l : visible.x, top + a, r > l ? r - l : 0, b - a});
    b = a;
  }
  std::reverse(bands.begin(), bands.end());
  return bands;
}

// Where the tree is being drawn: device pixels of a target.
struct Space {
  Matrix stageToDevice;  // stage (or buffer) units to device pixels
  Rect clip;             // device pixels worth drawing
  double baseScaleX = 1, baseScaleY = 1;
};

struct ColorSetup {
  Program program;
  float mult[4];
  float offs[4];
};

ColorSetup colorSetup(const ColorTransform& ct, const float tint[3],
                      Program atLeast = Program::Plain) {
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

constexpr float kWhite[3] = {1, 1, 1};
constexpr bool kSolidFirst = false;

double polygonArea(const double xs[4], const double ys[4]) {
  double a = 0;
  for (int i = 0, j = 3; i < 4; j = i++) a += (xs[j] - xs[i]) * (ys[j] + ys[i]);
  return std::abs(a) / 2;
}

bool opaqueAlpha(const ColorTransform& ct) {
  return ct.alphaMultiplier * 255 + ct.alphaOffset >= 255;
}

// Whether local units map onto device pixels exactly at the raster's scale,
// on whole pixels: then every texel lands on one pixel.
bool oneToOne(const Matrix& d, double sx, double sy) {
  const auto& m = d.m;
  auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
  return d.isAffine() && m[1] == 0 && m[3] == 0 && std::abs(m[0] - sx) < 1e-9 * sx &&
         std::abs(m[4] - sy) < 1e-9 * sy && whole(m[2]) && whole(m[5]);
}

struct FilterPadding {
  double x = 0, y = 0;
};

struct BlurAmount {
  double x, y;
  int quality;
};

BlurAmount blurOf(const Filter& f) {
  if (auto* b = std::get_if<BlurFilter>(&f)) return {b->blurX, b->blurY, b->quality};
  if (auto* g = std::get_if<GlowFilter>(&f)) return {g->blurX, g->blurY, g->quality};
  const auto& s = std::get<DropShadowFilter>(f);
  return {s.blurX, s.blurY, s.quality};
}

}  // namespace

struct Renderer::Impl {
  explicit Impl(const Options& options);
  ~Impl();

  // --- programs and buffers ---
  struct QuadProgram {
    GlProgram program;
    GLint texture = -1;
    GLint depth = -1;
  };
  QuadProgram plain, offset, transform, mask;
  GlProgram blur, combine;
  GLint blurTex = -1, blurStep = -1, blurRadius = -1, blurWidth = -1, blurClamp = -1;
  GLint combSrc = -1, combBlur = -1, combOffset = -1, combColor = -1, combStrength = -1,
        combMode = -1, combClamp = -1;
  GlVertexArray vao;
  GlBuffer vbo, ibo;
  GlBuffer reverseIbo;            // the same quads, last first
  std::size_t indexCapacity = 0;  // quads
  GlVertexArray passVao;
  GlBuffer passVbo;
  GlSampler linear, nearest;

  Atlas atlas;
  std::shared_ptr<FontLibrary> fontLibrary;
  std::shared_ptr<FreeTypeMeasurer> measurer;
  bool ownsNodeDrawer = false;
  std::uint32_t background = 0xFFFFFF;
  std::optional<Rect> stageClip;

  // --- caches ---
  struct ShapeEntry {
    std::weak_ptr<const Node> owner;
    std::uint64_t version = 0;
    double scaleX = 0, scaleY = 0;
    Picture picture;
    int originX = 0, originY = 0;
    std::uint64_t lastUsed = 0;
  };
  struct BitmapEntry {
    std::weak_ptr<const PixelBuffer> owner;
    std::uint64_t version = 0;
    Picture picture;
    bool opaque = false;  // no transparent pixel
    Coverage coverage;
    std::uint64_t lastUsed = 0;
  };
  // A bitmap's colours with a colour transform worked in, for tints that
  // stay put (hover and press tints hold for many frames): drawn by the
  // plain shader, which costs about half the offset shader per pixel.
  struct TintKey {
    const PixelBuffer* buffer;
    std::uint64_t version;
    std::array<float, 6> transform;  // red, green, blue multipliers; offsets in 0..1
    bool operator<(const TintKey& o) const {
      return std::tie(buffer, version, transform) < std::tie(o.buffer, o.version, o.transform);
    }
  };
  struct TintEntry {
    std::weak_ptr<const PixelBuffer> owner;
    AtlasSlot slot;
    std::uint64_t lastUsed = 0;
  };
  // The tint each bitmap node was last drawn with, and since when.
  struct TintHistory {
    std::weak_ptr<const Node> owner;
    TintKey key{};
    std::uint64_t since = 0, lastSeen = 0;
  };
  struct GlyphKey {
    std::uint32_t glyph;
    std::uint32_t size;  // quarter pixels
    std::uint8_t bold;
    std::uint8_t shift;  // quarter pixels
    bool operator<(const GlyphKey& o) const {
      return std::tie(glyph, size, bold, shift) < std::tie(o.glyph, o.size, o.bold, o.shift);
    }
  };
  struct GlyphEntry {
    AtlasSlot slot;
    int left = 0, top = 0, width = 0, height = 0;
  };
  struct FilterEntry {
    std::weak_ptr<const Node> owner;
    std::uint64_t signature = 0;
    IRect region;
    Picture picture;
    std::uint64_t lastUsed = 0;
  };
  std::unordered_map<const Node*, ShapeEntry> shapes;
  std::unordered_map<const PixelBuffer*, BitmapEntry> bitmaps;
  std::map<GlyphKey, GlyphEntry> glyphs;
  std::unordered_map<const Node*, FilterEntry> filtered;
  std::map<TintKey, TintEntry> tints;
  std::unordered_map<const Node*, TintHistory> tintHistory;
  std::uint64_t stageFrames = 0;
  long long tintTexelsThisFrame = 0;
  std::optional<bool> windowHasDepth;  // the default framebuffer's, asked once
  bool holdOrder = false;              // the next quads share one place in painting order

  struct Scratch {
    RenderTarget target;
    bool busy = false;
    std::uint64_t lastUsed = 0;
  };
  std::vector<std::unique_ptr<Scratch>> scratch;

  // --- the frame being drawn ---
  std::uint64_t frame = 0;
  RenderStats stats;
  DrawList* list = nullptr;
  Space space;
  int stencilLevel = 0;
  bool maskMode = false;
  const Node* renderRoot = nullptr;
  Matrix rootMatrix;
  const TextField* focus = nullptr;

  void renderStage(Stage& stage, int fbWidth, int fbHeight, const Viewport& vp);
  void drawToBuffer(PixelBuffer& buffer, const Node& node, const Matrix& matrix);

  // traversal
  void drawNode(const Node& node, const Matrix& m, const ColorTransform& parentCt,
                bool isRoot = false);
  void drawChildren(const Node& node, const Matrix& m, const ColorTransform& ct);
  void drawOwn(const Node& node, const Matrix& m, const ColorTransform& ct);
  void drawShape(const Shape& shape, const Matrix& m, const ColorTransform& ct);
  void drawBitmap(const Bitmap& bitmap, const Matrix& m, const ColorTransform& ct);
  void drawRaster(const RasterNode& node, const Matrix& m, const ColorTransform& ct);
  void drawText(const TextField& field, const Matrix& m, const ColorTransform& ct);
  struct ListMark {
    std::size_t vertices, batches, lastQuads;
    double lastArea;
    std::size_t solidVertices, solidBatches, lastSolidQuads;
    double lastSolidArea;
    friend bool operator==(const ListMark&, const ListMark&) = default;
  };
  ListMark mark() const;
  void rollback(const ListMark& mark);
  void pushMask(const Node& mask);
  void popMask(const Node& mask);
  void drawMaskTree(const Node& mask);
  void drawFiltered(const Node& node, const Matrix& m, const ColorTransform& parentCt,
                    const ColorTransform& own);

  // emission
  // `opaque`: the picture has no transparent texel, so with an opaque
  // colour transform it is drawn without blending.
  // `solid`: every texel of this quad is opaque and so is the colour
  // transform; it goes into the solid list (the caller checks list->depth).
  void emit(const Matrix& device, const Rect& local, const TexRef& tex, Sampling sampling,
            const ColorTransform& ct, const float tint[3], bool opaque, bool solid = false);
  // A picture over `local`, drawn only where it shows, its solid middle
  // apart when that pays.
  void emitPicture(const Matrix& device, const Rect& local, const TexRef& tex,
                   const Coverage& coverage, Sampling sampling, const ColorTransform& ct);
  void pushQuad(std::vector<Vertex>& out, const Matrix& device, double x0, double y0, double x1,
                double y1, float u0, float v0, float u1, float v1, const ColorSetup& color,
                float order);
  // The bitmap's tinted copy when its colour transform has held long enough.
  const AtlasSlot* tintedCopy(const Bitmap& bitmap, const std::shared_ptr<PixelBuffer>& buffer,
                              const ColorTransform& ct);
  TexRef whiteTexel();
  Matrix toDevice(const Matrix& m) const { return space.stageToDevice * m; }
  bool offTarget(const Matrix& device, const Rect& local) const;

  // caches
  ShapeEntry* shapeRaster(const Shape& shape, double sx, double sy);
  BitmapEntry* bitmapTexture(const std::shared_ptr<PixelBuffer>& buffer);
  const GlyphEntry* glyph(bool bold, std::uint32_t index, double pixelSize, int shift);
  bool storePicture(Picture& picture, const Image& image, bool replicateEdges);
  void purge();

  // execution
  void execute(DrawList& dl);
  void ensureIndices(std::size_t quads);
  Scratch& acquireScratch(int w, int h);
  FilterPadding padding(const FilterList& filters) const;
  Rect subtreeBounds(const Node& node, const Matrix& m, bool isRoot);
  void hashTree(Hasher& h, const Node& node, bool isRoot);
  void runPass(GLuint program, GLuint framebuffer, const IRect& viewport, int srcW, int srcH,
               int texW, int texH);
  // Box blur passes reading `input` first, then alternating between `ping`
  // and `pong`; returns where the result is (`input` when nothing blurs).
  Scratch* blurPasses(Scratch* input, Scratch* ping, Scratch* pong, int w, int h,
                      const BlurAmount& amount);
};

// ---------------------------------------------------------------------------
// Set-up

Renderer::Impl::Impl(const Options& options) {
  fontLibrary = std::make_shared<FontLibrary>(
      options.fontDirectory.empty() ? FontLibrary::defaultDirectory() : options.fontDirectory);
  measurer = std::make_shared<FreeTypeMeasurer>(fontLibrary);

  plain.program = makeProgram(shaders::kQuadVertex, shaders::kPlainFragment);
  offset.program = makeProgram(shaders::kQuadVertex, shaders::kOffsetFragment);
  transform.program = makeProgram(shaders::kQuadVertex, shaders::kTransformFragment);
  mask.program = makeProgram(shaders::kQuadVertex, shaders::kMaskFragment);
  for (QuadProgram* p : {&plain, &offset, &transform, &mask}) {
    p->texture = glGetUniformLocation(p->program.get(), "uTex");
    p->depth = glGetUniformLocation(p->program.get(), "uDepth");
    glUseProgram(p->program.get());
    glUniform1i(p->texture, 0);
    glUniform2f(p->depth, 0, 0);
  }
  blur = makeProgram(shaders::kPassVertex, shaders::kBlurFragment);
  blurTex = glGetUniformLocation(blur.get(), "uTex");
  blurStep = glGetUniformLocation(blur.get(), "uStep");
  blurRadius = glGetUniformLocation(blur.get(), "uRadius");
  blurWidth = glGetUniformLocation(blur.get(), "uWidth");
  blurClamp = glGetUniformLocation(blur.get(), "uClamp");
  combine = makeProgram(shaders::kPassVertex, shaders::kCombineFragment);
  combSrc = glGetUniformLocation(combine.get(), "uSrc");
  combBlur = glGetUniformLocation(combine.get(), "uBlur");
  combOffset = glGetUniformLocation(combine.get(), "uOffset");
  combColor = glGetUniformLocation(combine.get(), "uColor");
  combStrength = glGetUniformLocation(combine.get(), "uStrength");
  combMode = glGetUniformLocation(combine.get(), "uMode");
  combClamp = glGetUniformLocation(combine.get(), "uClamp");

  GLuint ids[2];
  glGenVertexArrays(2, ids);
  vao = GlVertexArray(ids[0]);
  passVao = GlVertexArray(ids[1]);
  glGenBuffers(2, ids);
  vbo = GlBuffer(ids[0]);
  ibo = GlBuffer(ids[1]);
  glGenBuffers(1, ids);
  passVbo = GlBuffer(ids[0]);
  glGenBuffers(1, ids);
  reverseIbo = GlBuffer(ids[0]);

  glBindVertexArray(vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, vbo.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo.get());
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, mult)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, offs)));

  glBindVertexArray(passVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, passVbo.get());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);

  glGenSamplers(2, ids);
  linear = GlSampler(ids[0]);
  nearest = GlSampler(ids[1]);
  for (GLuint s : {ids[0], ids[1]}) {
    const GLint filter = s == ids[0] ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // The first page exists from the start: solid quads sample its white corner.
  if (auto slot = atlas.allocate(1, 1)) atlas.upload(*slot, Image(1, 1), false);
}

Renderer::Impl::~Impl() = default;

Renderer::Renderer() : Renderer(Options{}) {}

Renderer::Renderer(const Options& options) : impl_(std::make_unique<Impl>(options)) {
  if (options.installTextMeasurer) TextField::setMeasurer(impl_->measurer);
  if (options.installNodeDrawer) {
    impl_->ownsNodeDrawer = true;
    PixelBuffer::setNodeDrawer(
        [impl = impl_.get()](PixelBuffer& b, const Node& n, const Matrix& m) {
          impl->drawToBuffer(b, n, m);
        });
  }
}

Renderer::~Renderer() {
  if (impl_->ownsNodeDrawer) PixelBuffer::setNodeDrawer(nullptr);
}

void Renderer::render(Stage& stage, int w, int h) {
  render(stage, w, h, Viewport{0, 0, w, h});
}

void Renderer::render(Stage& stage, int w, int h, const Viewport& vp) {
  impl_->renderStage(stage, w, h, vp);
}

void Renderer::setBackground(std::uint32_t rgb) {
  impl_->background = rgb & 0xFFFFFF;
}

void Renderer::setStageClip(std::optional<Rect> area) {
  impl_->stageClip = area;
}

RenderStats Renderer::stats() const {
  return impl_->stats;
}

void Renderer::drawToBuffer(PixelBuffer& buffer, const Node& node, const Matrix& matrix) {
  impl_->drawToBuffer(buffer, node, matrix);
}

const FontLibrary& Renderer::fonts() const {
  return *impl_->fontLibrary;
}

PixelBuffer Renderer::readPixels(int width, int height) const {
  PixelBuffer out(width, height, true, 0);
  if (width <= 0 || height <= 0) return out;
  GLint fb = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  auto& px = out.mutablePixels();
  for (int y = 0; y < height; ++y) {
    // The window's framebuffer has its first row at the bottom; ours at the top.
    const int src = fb == 0 ? height - 1 - y : y;
    unpremultiply(rgba.data() + static_cast<std::size_t>(src) * width * 4,
                  static_cast<std::size_t>(width), true,
                  px.data() + static_cast<std::size_t>(y) * width);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Frames

void Renderer::Impl::renderStage(Stage& stage, int fbWidth, int fbHeight, const Viewport& vp) {
  ++frame;
  atlas.beginFrame(frame);
  stats = {};
  stats.framebufferPixels = static_cast<long long>(fbWidth) * fbHeight;
  if (fbWidth <= 0 || fbHeight <= 0 || vp.width <= 0 || vp.height <= 0) return;

  ++stageFrames;
  tintTexelsThisFrame = 0;
  GLint fb = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);

  DrawList main;
  main.framebuffer = static_cast<GLuint>(fb);
  main.width = fbWidth;
  main.height = fbHeight;
  main.flipY = fb == 0;
  // The window's framebuffer keeps its format: asked once (on the web every
  // question to the context is a round trip).
  if (fb != 0 || !windowHasDepth) {
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    if (fb == 0) windowHasDepth = bits >= 16;
    main.depth = bits >= 16;
  } else {
    main.depth = *windowHasDepth;
  }
  // Solid-first drawing with the depth test measured no faster on llvmpipe
  // for sprite scenes (the rejected pixels still cost most of a shaded
  // one), so it stays off until a target shows it pays.
  main.depth = main.depth && kSolidFirst;
  list = &main;
  const double sx = vp.width / std::max(1.0, stage.stageWidth());
  const double sy = vp.height / std::max(1.0, stage.stageHeight());
  space.stageToDevice = Matrix::translation(vp.x, vp.y) * Matrix::scaling(sx, sy);
  space.clip =
      Rect{static_cast<double>(vp.x), static_cast<double>(vp.y), static_cast<double>(vp.width),
           static_cast<double>(vp.height)}
          .intersection({0, 0, static_cast<double>(fbWidth), static_cast<double>(fbHeight)});
  space.baseScaleX = sx;
  space.baseScaleY = sy;
  // What is drawn: the stage's area, cut to the stage clip (in whole pixels).
  Viewport drawn = vp;
  if (stageClip) {
    const Rect r = space.stageToDevice.applyToRect(*stageClip).intersection(space.clip);
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    drawn = {x0, y0, std::max(0, static_cast<int>(std::lround(r.right())) - x0),
             std::max(0, static_cast<int>(std::lround(r.bottom())) - y0)};
    space.clip = r;
  }
  stencilLevel = 0;
  maskMode = false;
  renderRoot = &stage;
  rootMatrix = Matrix{};
  auto focused = stage.focus();
  focus = focused && focused->editable ? focused.get() : nullptr;

  drawNode(stage, stage.localMatrix(), ColorTransform{}, false);

  glBindFramebuffer(GL_FRAMEBUFFER, main.framebuffer);
  glViewport(0, 0, fbWidth, fbHeight);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  const bool letterbox = drawn.x > 0 || drawn.y > 0 || drawn.x + drawn.width < fbWidth ||
                         drawn.y + drawn.height < fbHeight;
  glClearStencil(0);
  if (letterbox) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(drawn.x, main.flipY ? fbHeight - drawn.y - drawn.height : drawn.y, drawn.width,
              drawn.height);
  }
  glClearColor(((background >> 16) & 0xFF) / 255.f, ((background >> 8) & 0xFF) / 255.f,
               (background & 0xFF) / 255.f, 1);
  if (main.depth) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
  }
  glClear(GL_COLOR_BUFFER_BIT | (letterbox ? 0 : GL_STENCIL_BUFFER_BIT) |
          (main.depth ? GL_DEPTH_BUFFER_BIT : 0));
  execute(main);
  glDisable(GL_SCISSOR_TEST);
  list = nullptr;
  renderRoot = nullptr;
  focus = nullptr;
  if (frame % 60 == 0) purge();
}

void Renderer::Impl::drawToBuffer(PixelBuffer& buffer, const Node& node, const Matrix& matrix) {
  const int w = buffer.width(), h = buffer.height();
  if (w <= 0 || h <= 0 || list) return;
  GLint previousFb = 0, previousViewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFb);
  glGetIntegerv(GL_VIEWPORT, previousViewport);
  ++frame;
  atlas.beginFrame(frame);

  Scratch& target = acquireScratch(w, h);
  const Image current = imageFromBuffer(buffer);
  glBindTexture(GL_TEXTURE_2D, target.target.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, current.rgba.data());

  DrawList dl;
  dl.framebuffer = target.target.framebuffer.get();
  dl.width = target.target.width;
  dl.height = target.target.height;
  list = &dl;
  space.stageToDevice = Matrix{};
  space.clip = {0, 0, static_cast<double>(w), static_cast<double>(h)};
  space.baseScaleX = space.baseScaleY = 1;
  stencilLevel = 0;
  maskMode = false;
  renderRoot = &node;
  rootMatrix = matrix;
  focus = nullptr;
  drawNode(node, matrix, ColorTransform{}, true);

  glBindFramebuffer(GL_FRAMEBUFFER, dl.framebuffer);
  glViewport(0, 0, dl.width, dl.height);
  glDisable(GL_SCISSOR_TEST);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  execute(dl);
  list = nullptr;
  renderRoot = nullptr;

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  unpremultiply(rgba.data(), static_cast<std::size_t>(w) * h, buffer.transparent(),
                buffer.mutablePixels().data());
  target.busy = false;

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFb));
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
}

// ---------------------------------------------------------------------------
// Traversal

void Renderer::Impl::drawNode(const Node& node, const Matrix& m, const ColorTransform& parentCt,
                              bool isRoot) {
  if (!isRoot && (!node.visible || (node.isMask() && !maskMode))) return;
  ColorTransform own;
  if (!isRoot) {
    own = node.colorTransform;
    own.alphaMultiplier *= node.alpha;
  }
  const ColorTransform ct = parentCt.concat(own);
  if (!maskMode && ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;

  // A node that fades as one goes the filters' way: its picture, then faded.
  const bool fadingAsOne = node.fadeAsOne && own.alphaMultiplier < 1;
  if (!maskMode && !isRoot && (!node.filters.empty() || fadingAsOne)) {
    drawFiltered(node, m, parentCt, own);
    return;
  }
  const Node* maskNode = !maskMode && !isRoot ? node.mask().get() : nullptr;
  if (!maskNode) {
    drawOwn(node, m, ct);
    drawChildren(node, m, ct);
    return;
  }
  const ListMark before = mark();
  pushMask(*maskNode);
  const ListMark pushed = mark();
  drawOwn(node, m, ct);
  drawChildren(node, m, ct);
  if (mark() == pushed) {
    // Nothing drew under the mask: its stencil passes are not needed either.
    rollback(before);
    --stencilLevel;
  } else {
    popMask(*maskNode);
  }
}

Renderer::Impl::ListMark Renderer::Impl::mark() const {
  ListMark k{list->vertices.size(),      list->batches.size(),      0, 0,
             list->solidVertices.size(), list->solidBatches.size(), 0, 0};
  if (!list->batches.empty()) {
    k.lastQuads = list->batches.back().quads;
    k.lastArea = list->batches.back().area;
  }
  if (!list->solidBatches.empty()) {
    k.lastSolidQuads = list->solidBatches.back().quads;
    k.lastSolidArea = list->solidBatches.back().area;
  }
  return k;
}

void Renderer::Impl::rollback(const ListMark& k) {
  list->vertices.resize(k.vertices);
  list->batches.resize(k.batches);
  if (!list->batches.empty()) {
    list->batches.back().quads = k.lastQuads;
    list->batches.back().area = k.lastArea;
  }
  list->solidVertices.resize(k.solidVertices);
  list->solidBatches.resize(k.solidBatches);
  if (!list->solidBatches.empty()) {
    list->solidBatches.back().quads = k.lastSolidQuads;
    list->solidBatches.back().area = k.lastSolidArea;
  }
}

void Renderer::Impl::drawChildren(const Node& node, const Matrix& m, const ColorTransform& ct) {
  for (const auto& child : node.children()) {
    if (!child->visible || (child->isMask() && !maskMode)) continue;
    drawNode(*child, child->concatenatedMatrix(m), ct);
  }
}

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
    bool rect = pts.size() == 4 || (pts.size() == 5 && pts[4] == pts[0]);
    if (rect) {
      const Rect r = bounds;
      for (std::size_t i = 0; i < 4 && rect; ++i) {
        const Point p = pts[i];
        rect = (p.x == r.left() || p.x == r.right()) && (p.y == r.top() || p.y == r.bottom());
      }
      const Rect dr = d.applyToRect(r);
      auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
      if (rect && whole(dr.left()) && whole(dr.right()) && whole(dr.top()) && whole(dr.bottom())) {
        const std::uint32_t c = groups[0].fill->color;
        const float tint[3] = {((c >> 16) & 0xFF) / 255.f, ((c >> 8) & 0xFF) / 255.f,
                               (c & 0xFF) / 255.f};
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
  rsx = std::min(rsx, limit / std::max(1.0, bounds.width + 2));
  rsy = std::min(rsy, limit / std::max(1.0, bounds.height + 2));
  ShapeEntry* e = shapeRaster(shape, rsx, rsy);
  if (!e) return;
  const Rect local{e->originX / rsx, e->originY / rsy, e->picture.width / rsx,
                   e->picture.height / rsy};
  emit(d, local, e->picture.ref(atlas), oneToOne(d, rsx, rsy) ? Sampling::Either : Sampling::Linear,
       ct, kWhite, false);
}

void Renderer::Impl::drawBitmap(const Bitmap& bitmap, const Matrix& m, const ColorTransform& ct) {
  const auto& buffer = bitmap.buffer();
  if (!buffer || buffer->disposed() || buffer->width() <= 0 || buffer->height() <= 0) return;
  Matrix d = toDevice(m);
  const Rect local = buffer->rect();
  if (offTarget(d, local)) return;
  BitmapEntry* e = bitmapTexture(buffer);
  if (!e) return;
  Sampling sampling = bitmap.smoothing ? Sampling::Linear : Sampling::Nearest;
  // Bitmaps drawn unscaled and unturned snap to whole pixels, so they stay
  // sharp and sample as cheaply as can be.
  const auto& dm = d.m;
  if (d.isAffine() && dm[1] == 0 && dm[3] == 0 && std::abs(dm[0] - 1) <= 1e-3 &&
      std::abs(dm[4] - 1) <= 1e-3) {
    d = Matrix::translation(std::round(dm[2]), std::round(dm[5]));
    sampling = Sampling::Either;
  }
  // Tinting texels ahead matches the shader exactly only where no filtering
  // blends neighbours: pictures drawn one texel per pixel.
  const bool oneToOne = sampling == Sampling::Either;
  if (const AtlasSlot* tinted = maskMode || !oneToOne ? nullptr : tintedCopy(bitmap, buffer, ct)) {
    ColorTransform fade;
    fade.alphaMultiplier = ct.alphaMultiplier;
    emitPicture(d, local, atlasRef(atlas, *tinted), e->coverage, sampling, fade);
    return;
  }
  emitPicture(d, local, e->picture.ref(atlas), e->coverage, sampling, ct);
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
  double scale = quantizedScale(std::max(su, sv), std::max(space.baseScaleX, space.baseScaleY));
  scale = std::min(scale, Atlas::kMaxItem / (std::max(bounds.width, bounds.height) + 2));
  const Raster raster = node.rasterAt(scale);
  if (!raster.pixels || raster.area.empty()) return;
  BitmapEntry* e = bitmapTexture(std::const_pointer_cast<PixelBuffer>(raster.pixels));
  if (!e) return;
  emitPicture(d, raster.area, e->picture.ref(atlas), e->coverage, Sampling::Linear, ct);
}

const AtlasSlot* Renderer::Impl::tintedCopy(const Bitmap& bitmap,
                                            const std::shared_ptr<PixelBuffer>& buffer,
                                            const ColorTransform& ct) {
  // Only colour transforms the offset shader would draw: the alpha
  // multiplier stays out of the copy, so a fade does not make new copies.
  if (colorSetup(ct, kWhite).program != Program::Offset) return nullptr;
  if (buffer->width() > Atlas::kMaxItem || buffer->height() > Atlas::kMaxItem) return nullptr;
  const TintKey key{
      buffer.get(),
      buffer->version(),
      {static_cast<float>(ct.redMultiplier), static_cast<float>(ct.greenMultiplier),
       static_cast<float>(ct.blueMultiplier), static_cast<float>(ct.redOffset / 255),
       static_cast<float>(ct.greenOffset / 255), static_cast<float>(ct.blueOffset / 255)}};
  TintHistory& h = tintHistory[&bitmap];
  const bool sameOwner = !h.owner.expired() && h.owner.lock().get() == &bitmap;
  const bool held = sameOwner && !(h.key < key) && !(key < h.key) && h.lastSeen + 1 >= stageFrames;
  if (!held) {
    h.owner = bitmap.weak_from_this();
    h.key = key;
    h.since = stageFrames;
  }
  h.lastSeen = stageFrames;
  auto it = tints.find(key);
  if (it != tints.end() && !it->second.owner.expired() && atlas.valid(it->second.slot)) {
    it->second.lastUsed = frame;
    return &it->second.slot;
  }
  // A tint that changes every frame (a tween) stays on the shader: copies
  // are made for tints that held a few frames, and only so many texels a
  // frame, so a screen full of new tints never stalls one frame.
  constexpr std::uint64_t kHoldFrames = 2;
  constexpr long long kTexelsPerFrame = 1 << 20;
  const long long texels = static_cast<long long>(buffer->width()) * buffer->height();
  if (stageFrames - h.since < kHoldFrames ||
      (tintTexelsThisFrame > 0 && tintTexelsThisFrame + texels > kTexelsPerFrame))
    return nullptr;
  auto slot = atlas.allocate(buffer->width(), buffer->height());
  if (!slot) return nullptr;  // the atlas is full this frame: the shader does it
  tintTexelsThisFrame += texels;
  Image image(buffer->width(), buffer->height());
  const bool transparent = buffer->transparent();
  const float mul[3] = {key.transform[0], key.transform[1], key.transform[2]};
  const float off[3] = {key.transform[3] * 255, key.transform[4] * 255, key.transform[5] * 255};
  std::uint8_t* out = image.rgba.data();
  for (const std::uint32_t v : buffer->pixels()) {
    const std::uint32_t a = transparent ? v >> 24 : 255;
    for (int c = 0; c < 3; ++c) {
      // As the shader does it, on the premultiplied texel, so the copy
      // matches what the first frames showed.
      const std::uint32_t straight = (v >> (16 - 8 * c)) & 0xFF;
      const float premultiplied = static_cast<float>((straight * a + 127) / 255);
      const float alpha = static_cast<float>(a);
      const float tinted =
          std::clamp(premultiplied * mul[c] + off[c] * alpha / 255.0f, 0.0f, alpha);
      out[c] = static_cast<std::uint8_t>(tinted + 0.5f);
    }
    out[3] = static_cast<std::uint8_t>(a);
    out += 4;
  }
  atlas.upload(*slot, image, true);
  TintEntry& entry = tints[key];
  entry.owner = buffer;
  entry.slot = *slot;
  entry.lastUsed = frame;
  return &entry.slot;
}

void Renderer::Impl::drawText(const TextField& field, const Matrix& m, const ColorTransform& ct) {
  const Matrix d = toDevice(m);
  const Rect box = field.ownBounds();
  const auto& lines = field.lines();
  const TextFormat& fmt = field.format();
  const bool focused = focus == &field && !maskMode;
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
      const std::size_t selB = std::max(field.selectionBegin(), lineFirst);
      double x0 = l.x, x1 = l.x;
      std::size_t cp = lineFirst;
      bool any = false;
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
  const double pixelSize = std::round(std::clamp(fmt.size * rs, 0.0, 400.0) * 4) / 4;
  if (pixelSize >= 1) {
    const double scale = pixelSize / fmt.size;  // glyph pixels per local unit
    // Glyphs land on whole device pixels when the field is drawn unrotated
    // at its raster scale, which keeps ordinary text crisp.
    const bool snap = d.isAffine() && d.m[1] == 0 && d.m[3] == 0 &&
                      std::abs(d.m[0] - scale) < 1e-6 * scale &&
                      std::abs(d.m[4] - scale) < 1e-6 * scale;
    const double ox = snap ? d.m[2] : 0, oy = snap ? d.m[5] : 0;
    const double baseline = measurer->baseline(fmt);
    for (const auto& l : lines) {
      if (field.autoSize() == AutoSize::None && l.y >= box.height) break;
      const double baseY = std::round((l.y + baseline) * scale + oy);
      double pen = l.x;
      for (std::size_t i = l.begin; i < l.end && i < text.size();) {
        const std::uint32_t cp = decodeUtf8(text, i);
        const std::uint32_t gi = fontLibrary->glyphIndex(fmt.bold, cp);
        const double advance = fontLibrary->advance(fmt.bold, gi) * fmt.size;
        if (cp != ' ' && cp != '\n' && cp != '\r') {
          const double devPen = pen * scale + ox;
          const double whole = std::floor(devPen);
          const int shift = std::clamp(static_cast<int>((devPen - whole) * 4), 0, 3);
          if (const GlyphEntry* ge = glyph(fmt.bold, gi, pixelSize, shift)) {
            const Rect quad{(whole + ge->left - ox) / scale, (baseY - ge->top - oy) / scale,
                            ge->width / scale, ge->height / scale};
            emit(d, quad, atlasRef(atlas, ge->slot), snap ? Sampling::Either : Sampling::Linear, ct,
                 tint, false);
          }
        }
        pen += advance;
      }
    }
  }

  if (focused) {
    const Point caret = field.caretPosition();
    const double width = std::max(1.5, 1.0 / std::max(1e-6, su));
    emit(d, {caret.x - width / 2, caret.y, width, lineHeight}, whiteTexel(), Sampling::Either, ct,
         tint, false);
  }
}

// ---------------------------------------------------------------------------
// Masks: the mask's drawing raises the stencil one level; what it masks is
// drawn where the stencil sits at that level; then the level comes down again.

void Renderer::Impl::drawMaskTree(const Node& maskNode) {
  const bool wasMask = maskMode;
  maskMode = true;
  const Matrix m = rootMatrix * maskNode.matrixTo(renderRoot);
  drawOwn(maskNode, m, ColorTransform{});
  drawChildren(maskNode, m, ColorTransform{});
  maskMode = wasMask;
}

void Renderer::Impl::pushMask(const Node& maskNode) {
  drawMaskTree(maskNode);
  ++stencilLevel;
}

void Renderer::Impl::popMask(const Node& maskNode) {
  // Drawing the mask again while the level is raised lowers it back.
  stencilLevel = -stencilLevel;
  drawMaskTree(maskNode);
  stencilLevel = -stencilLevel - 1;
}

// ---------------------------------------------------------------------------
// Emission

TexRef Renderer::Impl::whiteTexel() {
  // Solid quads take the white corner of whichever page the batch samples.
  GLuint tex = atlas.texture(0);
  if (!list->batches.empty()) {
    const GLuint last = list->batches.back().key.texture;
    for (int p = 0; p < atlas.pageCount(); ++p)
      if (atlas.texture(p) == last) tex = last;
  }
  return {tex, Atlas::kWhiteU, Atlas::kWhiteV, Atlas::kWhiteU, Atlas::kWhiteV, true};
}

void Renderer::Impl::pushQuad(std::vector<Vertex>& out, const Matrix& dm, double x0, double y0,
                              double x1, double y1, float u0, float v0, float u1, float v1,
                              const ColorSetup& color, float order) {
  const auto& m = dm.m;
  const double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  const double W = list->width, H = list->height;
  for (int i = 0; i < 4; ++i) {
    const double X = m[0] * xs[i] + m[1] * ys[i] + m[2];
    const double Y = m[3] * xs[i] + m[4] * ys[i] + m[5];
    const double w = m[6] * xs[i] + m[7] * ys[i] + m[8];
    Vertex v{};
    v.x = static_cast<float>(2 * X / W - w);
    v.y = static_cast<float>(list->flipY ? w - 2 * Y / H : 2 * Y / H - w);
    v.order = order;
    v.w = static_cast<float>(w);
    v.u = us[i];
    v.v = vs[i];
    std::memcpy(v.mult, color.mult, sizeof v.mult);
    std::memcpy(v.offs, color.offs, sizeof v.offs);
    out.push_back(v);
  }
}

void Renderer::Impl::emit(const Matrix& d, const Rect& local, const TexRef& tex, Sampling sampling,
                          const ColorTransform& ct, const float tint[3], bool opaque, bool solid) {
  if (local.empty()) return;
  // Corners in device pixels; a corner behind the eye is not drawn at all.
  double xs[4], ys[4];
  const Point corners[4] = {{local.left(), local.top()},
                            {local.right(), local.top()},
                            {local.right(), local.bottom()},
                            {local.left(), local.bottom()}};
  BoundsBuilder bb;
  for (int i = 0; i < 4; ++i) {
    const auto& m = d.m;
    const double w = m[6] * corners[i].x + m[7] * corners[i].y + m[8];
    if (w <= 1e-6) return;
    xs[i] = (m[0] * corners[i].x + m[1] * corners[i].y + m[2]) / w;
    ys[i] = (m[3] * corners[i].x + m[4] * corners[i].y + m[5]) / w;
    bb.add({xs[i], ys[i]});
  }
  const Rect box = bb.rect();
  const Rect visible = box.intersection(space.clip);
  if (visible.empty()) return;
  // Below this many pixels a quad's shader costs less than a new batch.
  constexpr double kMergeArea = 65536;
  double area = polygonArea(xs, ys);
  if (box.width * box.height > 0) area *= visible.width * visible.height / (box.width * box.height);
  stats.pixelsShaded += static_cast<long long>(area);
  const auto order = static_cast<float>(holdOrder ? list->order : list->order++);

  if (solid && !maskMode && stencilLevel == 0 && list->depth) {
    const ColorSetup color = colorSetup(ct, tint);
    BatchKey key;
    key.texture = tex.texture;
    key.program = color.program;
    key.blend = false;
    auto& solids = list->solidBatches;
    std::optional<Sampling> merged;
    if (!solids.empty() && solids.back().key == key)
      merged = joined(solids.back().sampling, sampling);
    if (merged)
      solids.back().sampling = *merged;
    else
      solids.push_back({key, sampling, list->solidVertices.size() / 4, 0, 0});
    ++solids.back().quads;
    solids.back().area += area;
    pushQuad(list->solidVertices, d, local.left(), local.top(), local.right(), local.bottom(),
             tex.u0, tex.v0, tex.u1, tex.v1, color, order);
    return;
  }

  ColorSetup color{};
  BatchKey key;
  key.texture = tex.texture;
  if (maskMode) {
    key.program = Program::Mask;
    key.stencil = stencilLevel >= 0 ? StencilOp::Increment : StencilOp::Decrement;
    key.stencilRef = stencilLevel >= 0 ? stencilLevel : -stencilLevel;
  } else {
    color = colorSetup(ct, tint);
    key.program = color.program;
    key.stencil = stencilLevel > 0 ? StencilOp::Test : StencilOp::None;
    key.stencilRef = stencilLevel;
    // Large opaque pictures (backgrounds) replace what is under them: no
    // blending, and llvmpipe then drops whatever it had queued beneath each
    // tile they cover. Small ones are not worth a batch of their own.
    key.blend = !(opaque && opaqueAlpha(ct) && area >= kMergeArea);
  }

  auto& batches = list->batches;
  // A small quad joins a batch whose program is dearer than it needs
  // rather than break it, and a small batch moves up to a new quad's dearer
  // program, since the dearer shaders draw the cheaper cases the same.
  if (!batches.empty() && !maskMode) {
    Batch& last = batches.back();
    BatchKey a = key, b = last.key;
    a.program = b.program = Program::Transform;
    if (a == b && last.key.program != key.program) {
      if (last.key.program > key.program && area < kMergeArea) {
        color = colorSetup(ct, tint, last.key.program);
        key.program = color.program;
      } else if (last.key.program < key.program && last.area < kMergeArea) {
        if (last.key.program == Program::Plain)
          toStraight(list->vertices, last.firstQuad, last.quads);
        last.key.program = key.program;
      }
    }
  }
  std::optional<Sampling> merged;
  if (!batches.empty() && batches.back().key == key)
    merged = joined(batches.back().sampling, sampling);
  if (merged) {
    batches.back().sampling = *merged;
  } else {
    batches.push_back({key, sampling, list->vertices.size() / 4, 0, 0});
  }
  ++batches.back().quads;
  batches.back().area += area;
  pushQuad(list->vertices, d, local.left(), local.top(), local.right(), local.bottom(), tex.u0,
           tex.v0, tex.u1, tex.v1, color, order);
}

void Renderer::Impl::emitPicture(const Matrix& d, const Rect& local, const TexRef& tex,
                                 const Coverage& cov, Sampling sampling, const ColorTransform& ct) {
  if (cov.width <= 0 || cov.height <= 0) return;
  const IRect full{0, 0, cov.width, cov.height};
  // Bilinear sampling reaches one texel beyond a pixel's own.
  const int reach = sampling == Sampling::Linear ? 1 : 0;
  IRect shown = full;
  // An alpha offset lights up clear texels too.
  if (ct.alphaOffset <= 0 && !maskMode) {
    if (cov.visible.empty()) return;
    const int x0 = std::max(0, cov.visible.x - reach), y0 = std::max(0, cov.visible.y - reach);
    const int x1 = std::min(cov.width, cov.visible.x + cov.visible.width + reach);
    const int y1 = std::min(cov.height, cov.visible.y + cov.visible.height + reach);
    shown = {x0, y0, x1 - x0, y1 - y0};
  }
  const double kx = local.width / cov.width, ky = local.height / cov.height;
  const double du = (tex.u1 - tex.u0) / cov.width, dv = (tex.v1 - tex.v0) / cov.height;
  auto piece = [&](const IRect& r, bool solid, bool sharedOrder) {
    const TexRef t{tex.texture,
                   static_cast<float>(tex.u0 + r.x * du),
                   static_cast<float>(tex.v0 + r.y * dv),
                   static_cast<float>(tex.u0 + (r.x + r.width) * du),
                   static_cast<float>(tex.v0 + (r.y + r.height) * dv),
                   tex.atlas};
    const Rect l{local.x + r.x * kx, local.y + r.y * ky, r.width * kx, r.height * ky};
    const bool opaque = r == full && cov.solid == full;
    holdOrder = sharedOrder;
    emit(d, l, t, sampling, ct, kWhite, opaque || solid, solid);
    holdOrder = false;
  };
  // Solid runs go first, in the solid list, at the picture's own depth; the
  // whole picture follows in painting order at that same depth, so the depth
  // test leaves it only the pixels they did not draw (its soft edges). Only
  // for affine quads, whose depth is the same constant in both, and runs big
  // enough to hide a fair share of what lies under them.
  const auto& m = d.m;
  const double texelArea = std::abs(m[0] * m[4] - m[1] * m[3]) * kx * ky;
  constexpr double kSolidArea = 256;
  std::vector<IRect> solids;
  if (list->depth && !maskMode && stencilLevel == 0 && opaqueAlpha(ct) && d.isAffine() &&
      !(cov.solid == full)) {
    if (reach == 0 && !cov.bands.empty()) {
      solids = cov.bands;
    } else {
      const IRect& r = cov.solid;
      solids.push_back({r.x + reach, r.y + reach, r.width - 2 * reach, r.height - 2 * reach});
    }
    solids.erase(std::remove_if(solids.begin(), solids.end(),
                                [&](const IRect& r) {
                                  return r.empty() ||
                                         static_cast<double>(r.area()) * texelArea < kSolidArea;
                                }),
                 solids.end());
  }
  for (const IRect& r : solids) piece(r, true, true);
  piece(shown, false, !solids.empty());
  if (!solids.empty()) ++list->order;
}

// ---------------------------------------------------------------------------
// Caches

bool Renderer::Impl::storePicture(Picture& picture, const Image& image, bool replicateEdges) {
  const bool sameSize = picture.width == image.width && picture.height == image.height;
  picture.width = image.width;
  picture.height = image.height;
  picture.ownTarget = {};
  if (image.width > Atlas::kMaxItem || image.height > Atlas::kMaxItem) {
    picture.slot = {};
    if (picture.own && sameSize) {
      glBindTexture(GL_TEXTURE_2D, picture.own.get());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.rgba.data());
    } else {
      picture.own = makeTexture(image.width, image.height, image.rgba.data());
    }
    return true;
  }
  picture.own.reset();
  if (!(sameSize && picture.slot.page >= 0 && atlas.valid(picture.slot))) {
    auto slot = atlas.allocate(image.width, image.height);
    if (!slot) {
      // Every page is needed for this frame: this picture gets its own.
      picture.slot = {};
      picture.own = makeTexture(image.width, image.height, image.rgba.data());
      return true;
    }
    picture.slot = *slot;
  }
  atlas.upload(picture.slot, image, replicateEdges);
  return true;
}

Renderer::Impl::ShapeEntry* Renderer::Impl::shapeRaster(const Shape& shape, double sx, double sy) {
  ShapeEntry& e = shapes[&shape];
  const auto self = shape.weak_from_this();
  const bool sameOwner = !e.owner.expired() && e.owner.lock().get() == &shape;
  if (sameOwner && e.version == shape.contentVersion() && e.scaleX == sx && e.scaleY == sy &&
      e.picture.usable(atlas)) {
    e.lastUsed = frame;
    return &e;
  }
  ShapeRaster raster = rasterizeGraphics(shape.graphics(), sx, sy);
  ++stats.rasterizedShapes;
  if (raster.image.empty()) {
    shapes.erase(&shape);
    return nullptr;
  }
  e.owner = self;
  e.version = shape.contentVersion();
  e.scaleX = sx;
  e.scaleY = sy;
  e.originX = raster.originX;
  e.originY = raster.originY;
  e.lastUsed = frame;
  storePicture(e.picture, raster.image, false);
  return &e;
}

Renderer::Impl::BitmapEntry* Renderer::Impl::bitmapTexture(
    const std::shared_ptr<PixelBuffer>& buffer) {
  BitmapEntry& e = bitmaps[buffer.get()];
  const bool sameOwner = !e.owner.expired() && e.owner.lock() == buffer;
  if (sameOwner && e.version == buffer->version() && e.picture.usable(atlas)) {
    e.lastUsed = frame;
    return &e;
  }
  const Image image = imageFromBuffer(*buffer);
  e.owner = buffer;
  e.version = buffer->version();
  e.lastUsed = frame;
  e.opaque =
      !buffer->transparent() || std::all_of(buffer->pixels().begin(), buffer->pixels().end(),
                                            [](std::uint32_t p) { return p >= 0xFF000000u; });
  const IRect full{0, 0, image.width, image.height};
  e.coverage = {image.width,
                image.height,
                e.opaque ? full : visibleBounds(image),
                e.opaque ? full : largestOpaqueRect(image),
                {}};
  // Three bands take most of a round picture's middle; tall pictures keep
  // the one rectangle, the cut costing rows squared.
  if (!e.opaque && e.coverage.visible.height <= 512)
    e.coverage.bands = solidBands(image, e.coverage.visible, 3);
  storePicture(e.picture, image, true);
  return &e;
}

const Renderer::Impl::GlyphEntry* Renderer::Impl::glyph(bool bold, std::uint32_t index,
                                                        double pixelSize, int shift) {
  const GlyphKey key{index, static_cast<std::uint32_t>(std::lround(pixelSize * 4)),
                     static_cast<std::uint8_t>(bold), static_cast<std::uint8_t>(shift)};
  auto it = glyphs.find(key);
  if (it != glyphs.end() && atlas.valid(it->second.slot)) return &it->second;
  const auto bitmap = fontLibrary->renderGlyph(bold, index, pixelSize, shift / 4.0);
  if (bitmap.image.empty()) return nullptr;
  auto slot = atlas.allocate(bitmap.image.width, bitmap.image.height);
  if (!slot) return nullptr;
  atlas.upload(*slot, bitmap.image, false);
  GlyphEntry& e = glyphs[key];
  e = {*slot, bitmap.left, bitmap.top, bitmap.image.width, bitmap.image.height};
  return &e;
}

void Renderer::Impl::purge() {
  const std::uint64_t stale = frame > 300 ? frame - 300 : 0;
  for (auto it = shapes.begin(); it != shapes.end();)
    it = it->second.owner.expired() || it->second.lastUsed < stale ? shapes.erase(it)
                                                                   : std::next(it);
  for (auto it = bitmaps.begin(); it != bitmaps.end();)
    it = it->second.owner.expired() || it->second.lastUsed < stale ? bitmaps.erase(it)
                                                                   : std::next(it);
  for (auto it = filtered.begin(); it != filtered.end();)
    it = it->second.owner.expired() || it->second.lastUsed < stale ? filtered.erase(it)
                                                                   : std::next(it);
  for (auto it = tints.begin(); it != tints.end();)
    it =
        it->second.owner.expired() || it->second.lastUsed < stale ? tints.erase(it) : std::next(it);
  const std::uint64_t staleStage = stageFrames > 300 ? stageFrames - 300 : 0;
  for (auto it = tintHistory.begin(); it != tintHistory.end();)
    it = it->second.owner.expired() || it->second.lastSeen < staleStage ? tintHistory.erase(it)
                                                                        : std::next(it);
  scratch.erase(std::remove_if(scratch.begin(), scratch.end(),
                               [&](const std::unique_ptr<Scratch>& s) {
                                 return !s->busy && s->lastUsed < stale;
                               }),
                scratch.end());
}

// ---------------------------------------------------------------------------
// Execution

void Renderer::Impl::ensureIndices(std::size_t quads) {
  if (quads <= indexCapacity) return;
  std::size_t capacity = std::max<std::size_t>(1024, indexCapacity);
  while (capacity < quads) capacity *= 2;
  std::vector<GLuint> indices(capacity * 6), reversed(capacity * 6);
  for (std::size_t q = 0; q < capacity; ++q) {
    const auto b = static_cast<GLuint>(q * 4);
    const GLuint quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    std::copy(quad, quad + 6,
              reversed.begin() + static_cast<std::ptrdiff_t>((capacity - 1 - q) * 6));
  }
  glBindVertexArray(vao.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, reverseIbo.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(reversed.size() * sizeof(GLuint)),
               reversed.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);
  indexCapacity = capacity;
}

void Renderer::Impl::execute(DrawList& dl) {
  if (dl.vertices.empty() && dl.solidVertices.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, dl.framebuffer);
  glBindVertexArray(vao.get());
  const std::size_t orderedQuads = dl.vertices.size() / 4;
  const std::size_t solidQuads = dl.solidVertices.size() / 4;
  ensureIndices(orderedQuads + solidQuads);
  glBindBuffer(GL_ARRAY_BUFFER, vbo.get());
  // The solid quads follow the others in one buffer.
  glBufferData(
      GL_ARRAY_BUFFER,
      static_cast<GLsizeiptr>((dl.vertices.size() + dl.solidVertices.size()) * sizeof(Vertex)),
      nullptr, GL_STREAM_DRAW);
  if (!dl.vertices.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(dl.vertices.size() * sizeof(Vertex)),
                    dl.vertices.data());
  if (!dl.solidVertices.empty())
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(dl.vertices.size() * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(dl.solidVertices.size() * sizeof(Vertex)),
                    dl.solidVertices.data());
  glActiveTexture(GL_TEXTURE0);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const bool depth = dl.depth && solidQuads > 0;
  // Later quads lie nearer: depth 1 - 2 (order + 1) / (count + 2) in clip
  // space, all strictly inside it.
  const float step = depth ? 2.0f / (static_cast<float>(dl.order) + 2) : 0.0f;
  for (QuadProgram* p : {&plain, &offset, &transform, &mask}) {
    glUseProgram(p->program.get());
    glUniform2f(p->depth, depth ? 1 - step : 0, step);
  }

  GLuint currentProgram = 0, currentTexture = 0, currentSampler = 0;
  int currentBlend = -1, currentMask = -1, currentStencil = -1, currentRef = -1;
  auto programOf = [&](const BatchKey& k) -> const QuadProgram& {
    return k.program == Program::Plain       ? plain
           : k.program == Program::Offset    ? offset
           : k.program == Program::Transform ? transform
                                             : mask;
  };
  if (depth) {
    // Solid quads first, nearest first, each writing its depth; the reversed
    // index buffer draws a batch's quads last to first too.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    currentBlend = 0;
    currentMask = 0;
    currentStencil = static_cast<int>(StencilOp::None);
    currentRef = 0;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, reverseIbo.get());
    for (auto it = dl.solidBatches.rbegin(); it != dl.solidBatches.rend(); ++it) {
      const Batch& b = *it;
      const QuadProgram& qp = programOf(b.key);
      if (qp.program.get() != currentProgram) {
        currentProgram = qp.program.get();
        glUseProgram(currentProgram);
      }
      if (b.key.texture != currentTexture) {
        currentTexture = b.key.texture;
        glBindTexture(GL_TEXTURE_2D, currentTexture);
      }
      const GLuint sampler = b.sampling == Sampling::Linear ? linear.get() : nearest.get();
      if (sampler != currentSampler) {
        currentSampler = sampler;
        glBindSampler(0, sampler);
      }
      const std::size_t last = orderedQuads + b.firstQuad + b.quads - 1;
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>((indexCapacity - 1 - last) * 6 * sizeof(GLuint)));
      ++stats.drawCalls;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo.get());
    // Everything else in painting order, hidden where a later solid quad lies.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  for (const Batch& b : dl.batches) {
    const BatchKey& k = b.key;
    const QuadProgram& qp = programOf(k);
    if (qp.program.get() != currentProgram) {
      currentProgram = qp.program.get();
      glUseProgram(currentProgram);
    }
    if (k.texture != currentTexture) {
      currentTexture = k.texture;
      glBindTexture(GL_TEXTURE_2D, currentTexture);
    }
    const GLuint sampler = b.sampling == Sampling::Linear ? linear.get() : nearest.get();
    if (sampler != currentSampler) {
      currentSampler = sampler;
      glBindSampler(0, sampler);
    }
    if (static_cast<int>(k.blend) != currentBlend) {
      currentBlend = k.blend;
      if (k.blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    const int isMask = k.program == Program::Mask;
    if (isMask != currentMask) {
      currentMask = isMask;
      glColorMask(!isMask, !isMask, !isMask, !isMask);
    }
    if (static_cast<int>(k.stencil) != currentStencil || k.stencilRef != currentRef) {
      currentStencil = static_cast<int>(k.stencil);
      currentRef = k.stencilRef;
      if (k.stencil == StencilOp::None) {
        glDisable(GL_STENCIL_TEST);
      } else {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, k.stencilRef, 0xFF);
        const GLenum op = k.stencil == StencilOp::Increment   ? GL_INCR
                          : k.stencil == StencilOp::Decrement ? GL_DECR
                                                              : GL_KEEP;
        glStencilOp(GL_KEEP, GL_KEEP, op);
      }
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(GLuint)));
    ++stats.drawCalls;
  }
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindSampler(0, 0);
  glBindVertexArray(0);
}

Renderer::Impl::Scratch& Renderer::Impl::acquireScratch(int w, int h) {
  // Sizes come in steps of 128 and a chain of passes shares one size, so the
  // passes can sample each other's pictures with the same coordinates.
  const int tw = (w + 127) / 128 * 128, th = (h + 127) / 128 * 128;
  Scratch* found = nullptr;
  for (auto& s : scratch)
    if (!s->busy && s->target.width == tw && s->target.height == th) found = s.get();
  if (!found) {
    auto s = std::make_unique<Scratch>();
    s->target = RenderTarget::create(tw, th, true);
    scratch.push_back(std::move(s));
    found = scratch.back().get();
  }
  found->busy = true;
  found->lastUsed = frame;
  return *found;
}

// ---------------------------------------------------------------------------
// Filters: the node is drawn alone into an offscreen picture, each filter
// makes a new picture from the last, and the result is kept (in the atlas
// when it fits) until anything under the node changes.

FilterPadding Renderer::Impl::padding(const FilterList& filters) const {
  FilterPadding p;
  for (const auto& f : filters) {
    const BlurAmount b = blurOf(f);
    const int q = std::clamp(b.quality, 1, 3);
    double px = std::ceil(b.x * space.baseScaleX / 2) * q + 1,
           py = std::ceil(b.y * space.baseScaleY / 2) * q + 1;
    if (auto* s = std::get_if<DropShadowFilter>(&f); s && !s->inner) {
      const double a = s->angle * M_PI / 180;
      px += std::abs(std::cos(a) * s->distance * space.baseScaleX);
      py += std::abs(std::sin(a) * s->distance * space.baseScaleY);
    }
    if (auto* g = std::get_if<GlowFilter>(&f); g && g->inner) px = py = 1;
    p.x += px;
    p.y += py;
  }
  return p;
}

Rect Renderer::Impl::subtreeBounds(const Node& node, const Matrix& m, bool isRoot) {
  if (!isRoot && (!node.visible || node.isMask())) return {};
  const Matrix d = toDevice(m);
  Rect r;
  const Rect own = node.ownBounds();
  if (!own.empty()) r = d.applyToRect(dynamic_cast<const Shape*>(&node) ? expand(own, 1, 1) : own);
  for (const auto& child : node.children())
    r = r.united(subtreeBounds(*child, child->concatenatedMatrix(m), false));
  if (!isRoot && !node.filters.empty() && !r.empty()) {
    const FilterPadding p = padding(node.filters);
    r = expand(r, p.x, p.y);
  }
  return r;
}

void Renderer::Impl::hashTree(Hasher& h, const Node& node, bool isRoot) {
  h.add(&node);
  h.add(node.contentVersion());
  h.add(static_cast<std::uint64_t>(node.visible));
  if (!isRoot) {
    for (double v : {node.x, node.y, node.z, node.scaleX, node.scaleY, node.rotation,
                     node.rotationX, node.rotationY, node.alpha})
      h.add(v);
    h.add(node.colorTransform);
    for (const auto& f : node.filters) h.add(f);
    if (node.mask()) {
      h.add(rootMatrix * node.mask()->matrixTo(renderRoot));
      hashTree(h, *node.mask(), true);
    }
  }
  if (auto* b = dynamic_cast<const Bitmap*>(&node); b && b->buffer()) {
    h.add(b->buffer().get());
    h.add(b->buffer()->version());
    h.add(static_cast<std::uint64_t>(b->smoothing));
  }
  if (auto* t = dynamic_cast<const TextField*>(&node))
    h.add(static_cast<std::uint64_t>(focus == t));
  h.add(static_cast<std::uint64_t>(node.numChildren()));
  for (const auto& child : node.children()) hashTree(h, *child, false);
}

void Renderer::Impl::runPass(GLuint program, GLuint framebuffer, const IRect& viewport, int srcW,
                             int srcH, int texW, int texH) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glUseProgram(program);
  const float u1 = static_cast<float>(srcW) / texW, v1 = static_cast<float>(srcH) / texH;
  const float quad[16] = {-1, -1, 0, 0, 1, -1, u1, 0, -1, 1, 0, v1, 1, 1, u1, v1};
  glBindVertexArray(passVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, passVbo.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  ++stats.drawCalls;
  ++stats.offscreenPasses;
  stats.pixelsShaded += static_cast<long long>(viewport.width) * viewport.height;
}

Renderer::Impl::Scratch* Renderer::Impl::blurPasses(Scratch* input, Scratch* ping, Scratch* pong,
                                                    int w, int h, const BlurAmount& amount) {
  const int quality = std::clamp(amount.quality, 1, 3);
  const int texW = input->target.width, texH = input->target.height;
  Scratch* src = input;
  Scratch* dst = ping;
  for (int q = 0; q < quality; ++q) {
    for (int axis = 0; axis < 2; ++axis) {
      const double width = std::clamp(
          axis == 0 ? amount.x * space.baseScaleX : amount.y * space.baseScaleY, 0.0, 255.0);
      if (width <= 1.0) continue;
      glUseProgram(blur.get());
      glUniform1i(blurTex, 0);
      glUniform4f(blurClamp, 0.5f / texW, 0.5f / texH, (w - 0.5f) / texW, (h - 0.5f) / texH);
      glUniform2f(blurStep, axis == 0 ? 1.0f / texW : 0.0f, axis == 1 ? 1.0f / texH : 0.0f);
      glUniform1i(blurRadius, static_cast<int>(std::floor((width + 1) / 2 - 1e-6)));
      glUniform1f(blurWidth, static_cast<float>(width));
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, src->target.texture.get());
      glDisable(GL_BLEND);
      runPass(blur.get(), dst->target.framebuffer.get(), {0, 0, w, h}, w, h, texW, texH);
      src = dst;
      dst = dst == ping ? pong : ping;
    }
  }
  return src;
}

void Renderer::Impl::drawFiltered(const Node& node, const Matrix& m, const ColorTransform& parentCt,
                                  const ColorTransform& own) {
  const Rect content = subtreeBounds(node, m, true);
  if (content.empty()) return;
  const FilterPadding pad = padding(node.filters);
  // Only what can reach the target matters, plus the margin a blur reads.
  const Rect wanted = expand(content, pad.x, pad.y).intersection(expand(space.clip, pad.x, pad.y));
  if (wanted.empty() || !wanted.intersects(space.clip)) return;
  IRect region{static_cast<int>(std::floor(wanted.x)), static_cast<int>(std::floor(wanted.y)), 0,
               0};
  region.width = std::min(4096, static_cast<int>(std::ceil(wanted.right())) - region.x);
  region.height = std::min(4096, static_cast<int>(std::ceil(wanted.bottom())) - region.y);
  if (region.empty()) return;

  const Matrix toRegion = Matrix::translation(-region.x, -region.y) * toDevice(m);
  Hasher h;
  h.add(toRegion);
  h.add(static_cast<std::uint64_t>(region.width) << 32 | static_cast<std::uint32_t>(region.height));
  for (const auto& f : node.filters) h.add(f);
  h.add(space.baseScaleX);
  h.add(space.baseScaleY);
  hashTree(h, node, true);

  FilterEntry& entry = filtered[&node];
  const bool sameOwner = !entry.owner.expired() && entry.owner.lock().get() == &node;
  const bool cached = sameOwner && entry.signature == h.value() &&
                      entry.region.width == region.width && entry.region.height == region.height &&
                      entry.picture.usable(atlas);
  if (!cached) {
    const int w = region.width, hgt = region.height;
    // 1. The node alone, without its own colour, into a scratch target.
    Scratch* a = &acquireScratch(w, hgt);
    {
      DrawList dl;
      dl.framebuffer = a->target.framebuffer.get();
      dl.width = a->target.width;
      dl.height = a->target.height;
      DrawList* outerList = list;
      const Space outerSpace = space;
      const int outerLevel = stencilLevel;
      list = &dl;
      space.stageToDevice = Matrix::translation(-region.x, -region.y) * space.stageToDevice;
      space.clip = {0, 0, static_cast<double>(w), static_cast<double>(hgt)};
      stencilLevel = 0;
      drawOwn(node, m, ColorTransform{});
      drawChildren(node, m, ColorTransform{});
      glBindFramebuffer(GL_FRAMEBUFFER, dl.framebuffer);
      glViewport(0, 0, dl.width, dl.height);
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 0);
      glStencilMask(0xFF);
      glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      execute(dl);
      list = outerList;
      space = outerSpace;
      stencilLevel = outerLevel;
    }
    // 2. Each filter in turn; pictures move between three scratch targets,
    // s[0] always holding the current picture.
    Scratch* s[3] = {a, &acquireScratch(w, hgt), &acquireScratch(w, hgt)};
    const int texW = a->target.width, texH = a->target.height;
    auto makeCurrent = [&](Scratch* result) {
      if (result == s[1])
        std::swap(s[0], s[1]);
      else if (result == s[2])
        std::swap(s[0], s[2]);
    };
    for (const Filter& f : node.filters) {
      if (std::holds_alternative<BlurFilter>(f)) {
        makeCurrent(blurPasses(s[0], s[1], s[2], w, hgt, blurOf(f)));
        continue;
      }
      // Glows and shadows: blur a copy, then combine it with the picture.
      std::uint32_t color;
      double alpha, strength, distance = 0, angle = 0;
      int mode = 0;
      if (auto* g = std::get_if<GlowFilter>(&f)) {
        color = g->color;
        alpha = g->alpha;
        strength = g->strength;
        mode = (g->inner ? 1 : 0) | (g->knockout ? 2 : 0);
      } else {
        const auto& ds = std::get<DropShadowFilter>(f);
        color = ds.color;
        alpha = ds.alpha;
        strength = ds.strength;
        distance = ds.distance;
        angle = ds.angle;
        mode = (ds.inner ? 1 : 0) | (ds.knockout ? 2 : 0) | (ds.hideObject ? 4 : 0);
      }
      Scratch* blurred = blurPasses(s[0], s[1], s[2], w, hgt, blurOf(f));
      Scratch* out = blurred == s[1] ? s[2] : s[1];
      glUseProgram(combine.get());
      glUniform1i(combSrc, 0);
      glUniform1i(combBlur, 1);
      const double a0 = angle * M_PI / 180;
      glUniform2f(combOffset, static_cast<float>(std::cos(a0) * distance * space.baseScaleX / texW),
                  static_cast<float>(std::sin(a0) * distance * space.baseScaleY / texH));
      const float cr = ((color >> 16) & 0xFF) / 255.f, cg = ((color >> 8) & 0xFF) / 255.f,
                  cb = (color & 0xFF) / 255.f;
      const float ca = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
      glUniform4f(combColor, cr * ca, cg * ca, cb * ca, ca);
      glUniform1f(combStrength, static_cast<float>(strength));
      glUniform1i(combMode, mode);
      glUniform4f(combClamp, 0.5f / texW, 0.5f / texH, (w - 0.5f) / texW, (hgt - 0.5f) / texH);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, blurred->target.texture.get());
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, s[0]->target.texture.get());
      glDisable(GL_BLEND);
      runPass(combine.get(), out->target.framebuffer.get(), {0, 0, w, hgt}, w, hgt, texW, texH);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, 0);
      glActiveTexture(GL_TEXTURE0);
      makeCurrent(out);
    }
    a = s[0];
    // 3. Keep the result: copy it into the atlas, or keep a target of its own.
    entry = FilterEntry{};
    entry.owner = node.weak_from_this();
    entry.signature = h.value();
    entry.region = region;
    entry.picture.width = w;
    entry.picture.height = hgt;
    std::optional<AtlasSlot> slot;
    if (w <= Atlas::kMaxItem && hgt <= Atlas::kMaxItem) slot = atlas.allocate(w, hgt);
    GLuint destFb;
    IRect destRect;
    if (slot) {
      entry.picture.slot = *slot;
      atlas.bindForDrawing(*slot);
      destFb = 0;
      GLint bound = 0;
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
      destFb = static_cast<GLuint>(bound);
      destRect = slot->rect;
      // Clear the slot with its gutter first.
      glEnable(GL_SCISSOR_TEST);
      glScissor(destRect.x - 1, destRect.y - 1, destRect.width + 2, destRect.height + 2);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    } else {
      entry.picture.ownTarget = RenderTarget::create(w, hgt, false);
      destFb = entry.picture.ownTarget.framebuffer.get();
      destRect = {0, 0, w, hgt};
    }
    // A plain copy: a one-pixel box blur.
    glUseProgram(blur.get());
    glUniform1i(blurTex, 0);
    glUniform2f(blurStep, 0, 0);
    glUniform1i(blurRadius, 0);
    glUniform1f(blurWidth, 1);
    glUniform4f(blurClamp, 0, 0, 1, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, a->target.texture.get());
    glDisable(GL_BLEND);
    runPass(blur.get(), destFb, destRect, w, hgt, texW, texH);
    for (Scratch* t : s) t->busy = false;
  }
  entry.lastUsed = frame;

  // The picture goes on like any other, in device pixels, with the node's
  // colour and its mask.
  const Node* maskNode = node.mask().get();
  if (maskNode) pushMask(*maskNode);
  emit(Matrix::translation(region.x, region.y),
       {0, 0, static_cast<double>(region.width), static_cast<double>(region.height)},
       entry.picture.ref(atlas), Sampling::Either, parentCt.concat(own), kWhite, false);
  if (maskNode) popMask(*maskNode);
}

}  // namespace engine
