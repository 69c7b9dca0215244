#pragma once

// The batcher: quads in device pixels, gathered in painting order into
// batches that share a texture, a shader and a stencil state.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/display/color_transform.h"
#include "engine/render/atlas.h"
#include "engine/render/gl.h"

namespace engine::render {

// A texture and the part of it that holds an image.
struct TexRef {
  GLuint texture = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool atlas = false;
};

TexRef atlasRef(const Atlas& atlas, const AtlasSlot& slot);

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

struct Vertex {
  float x, y, w;
  float u, v;
  float mult[4];
  float offs[4];
};
static_assert(sizeof(Vertex) == 13 * sizeof(float));

struct Batch {
  BatchKey key;
  Sampling sampling = Sampling::Either;
  std::size_t firstQuad = 0;
  std::size_t quads = 0;
  double area = 0;
};

// The colour a quad's vertices carry and the cheapest program that draws it.
struct ColorSetup {
  Program program;
  float mult[4];
  float offs[4];
};

ColorSetup colorSetup(const ColorTransform& ct, const float tint[3],
                      Program atLeast = Program::Plain);

inline constexpr float kWhite[3] = {1, 1, 1};

// Whether the transform leaves a picture's opaque texels opaque.
bool opaqueAlpha(const ColorTransform& ct);

// How new quads meet the stencil. Drawing: at `level` 0 everywhere, above it
// only where the stencil sits at that level. A mask's own drawing
// (`maskMode`) raises the stencil from `level` to the next one, or, with a
// negative level, lowers it from -level back again.
struct StencilState {
  int level = 0;
  bool maskMode = false;
};

// One picture to add: `local` through `device` onto the target, sampling
// `tex`, coloured by `ct` and `tint`. `opaque`: no transparent texel, so
// with an opaque colour transform it may be drawn without blending, and it
// hides what lies under it. `opaquePart`: where a picture that is not
// wholly opaque is (local units; empty: nowhere known), which hides too.
// `texelPixels`: how many device pixels one texel spans at most (0:
// unknown), which says how far in from its edges linear sampling may blend
// in what lies outside the picture.
struct Quad {
  const Matrix& device;
  Rect local;
  TexRef tex;
  Sampling sampling;
  const ColorTransform& ct;
  const float* tint;
  bool opaque;
  double texelPixels = 0;
  Rect opaquePart{};
};

// What culling took out of a list.
struct Culled {
  int quads = 0;
  long long pixels = 0;
};

// The quads of one render target, in the order they were emitted.
class DrawList {
 public:
  DrawList(GLuint framebuffer, int width, int height, bool flipY)
      : framebuffer_(framebuffer), width_(width), height_(height), flipY_(flipY) {}

  // Adds the quad where it shows within `clip` (device pixels); returns the
  // pixels it will shade.
  long long add(const Quad& quad, const Rect& clip, const StencilState& stencil);

  // A white texel for solid-colour quads, on the page the last batch
  // samples when it is an atlas page, so they join that batch.
  TexRef whiteTexel(const Atlas& atlas) const;

  // Where the list stands, so what was added since can be taken back.
  struct Mark {
    std::size_t vertices, batches, lastQuads;
    double lastArea;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  Mark mark() const;
  void rollback(const Mark& mark);

  // Takes out the quads that later opaque ones hide wholly, and cuts off
  // the bands of upright ones that they hide from edge to edge, so those
  // pixels are not shaded only to be painted over (screens stack
  // full-canvas layers). Stencil writes stay: what follows them depends on
  // the stencil.
  Culled cullHidden();

  GLuint framebuffer() const { return framebuffer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool flipY() const { return flipY_; }
  bool empty() const { return vertices_.empty(); }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<Batch>& batches() const { return batches_; }

 private:
  // Where a quad lands, for culling.
  struct Footprint {
    Rect box;     // its device pixels' bounds
    Rect hides;   // the whole pixels it paints opaquely; empty when none
    double area;  // the pixels it shades
    Sampling sampling;
    bool stencilWrite;
    bool upright;  // an unturned rectangle on the target, which can be cut
  };

  void pushQuad(const Matrix& device, const Rect& local, const TexRef& tex,
                const ColorSetup& color);
  static Rect hiddenArea(const Quad& quad, const Rect& part);
  // Cuts off the band of the quad that `hider` covers from edge to edge;
  // the pixels it no longer shades, or 0 when there is no such band.
  double cutBand(std::size_t quad, const Rect& hider);
  void compact(const std::vector<bool>& hidden);

  GLuint framebuffer_ = 0;
  int width_ = 0, height_ = 0;
  bool flipY_ = false;  // the window's framebuffer has its first row at the bottom
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<Footprint> footprints_;  // one a quad
};

}  // namespace engine::render
