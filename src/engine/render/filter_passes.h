#pragma once

// Filters on the GPU: a node's picture, drawn alone into a scratch target,
// goes through blur and combine passes, and the result is kept (in the
// atlas when it fits) until anything under the node changes.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display/filters.h"
#include "engine/display/node.h"
#include "engine/render/atlas.h"
#include "engine/render/gl.h"
#include "engine/render/picture_cache.h"
#include "engine/render/renderer.h"

namespace engine::render {

// Offscreen targets with depth and stencil, lent out for one drawing and
// kept for the next ones while they are used.
class ScratchTargets {
 public:
  struct Target {
    RenderTarget target;
    bool busy = false;
    std::uint64_t lastUsed = 0;
  };
  // A free target of at least w x h. Sizes come in steps of 128 and a chain
  // of passes shares one size, so the passes can sample each other's
  // pictures with the same coordinates. Only targets drawn with masks need a
  // stencil: blur passes go without, which spares a canvas-sized buffer each.
  Target& acquire(int w, int h, std::uint64_t frame, bool stencil = true);
  // Frees the targets not used since before `stale`.
  void purge(std::uint64_t stale);

 private:
  std::vector<std::unique_ptr<Target>> targets_;
};

// How far a node's filters reach beyond its drawing, in device pixels.
struct FilterPadding {
  double x = 0, y = 0;
};
// How much a filter blurs, in stage units, and in how many passes.
struct BlurAmount {
  double x, y;
  int quality;
};
BlurAmount blurOf(const Filter& filter);
FilterPadding filterPadding(const FilterList& filters, double baseScaleX, double baseScaleY);

// A node's filtered picture, and what it was made from.
struct FilterEntry {
  std::weak_ptr<const Node> owner;
  std::uint64_t signature = 0;
  IRect region;
  Picture picture;
  std::uint64_t lastUsed = 0;
};

class FilterPasses {
 public:
  FilterPasses();
  FilterPasses(const FilterPasses&) = delete;
  FilterPasses& operator=(const FilterPasses&) = delete;

  ScratchTargets& scratch() { return scratch_; }
  // The node's filtered picture as last made (maybe stale, maybe empty).
  FilterEntry& entryFor(const Node& node) { return entries_[&node]; }

  // Puts `filters` on the w x h picture in `source` (lent by scratch()) and
  // keeps the result as `entry`'s picture, in the atlas when it fits.
  // `baseScaleX/Y`: device pixels per stage unit, which filter sizes are in.
  void filter(Atlas& atlas, ScratchTargets::Target& source, const FilterList& filters, int w, int h,
              double baseScaleX, double baseScaleY, std::uint64_t frame, FilterEntry& entry,
              RenderStats& stats);
  void purge(std::uint64_t stale);

 private:
  using Target = ScratchTargets::Target;
  void runPass(GLuint program, GLuint framebuffer, const IRect& viewport, int srcW, int srcH,
               int texW, int texH, RenderStats& stats);
  // Box blur passes reading `input` first, then alternating between `ping`
  // and `pong`; returns where the result is (`input` when nothing blurs).
  Target* blurPasses(Target* input, Target* ping, Target* pong, int w, int h,
                     const BlurAmount& amount, double baseScaleX, double baseScaleY,
                     RenderStats& stats);
  // Glows and shadows: `blurred` combined with the picture in `source` into `out`.
  void combine(const Filter& f, Target& source, Target& blurred, Target& out, int w, int h,
               double baseScaleX, double baseScaleY, RenderStats& stats);
  // Copies the result into the entry's picture.
  void keep(Atlas& atlas, Target& result, int w, int h, FilterEntry& entry, RenderStats& stats);

  ScratchTargets scratch_;
  std::unordered_map<const Node*, FilterEntry> entries_;
  GlProgram blur_, combine_;
  GLint blurTex_ = -1, blurStep_ = -1, blurRadius_ = -1, blurWidth_ = -1, blurClamp_ = -1;
  GLint combSrc_ = -1, combBlur_ = -1, combOffset_ = -1, combColor_ = -1, combStrength_ = -1,
        combMode_ = -1, combClamp_ = -1;
  GlVertexArray passVao_;
  GlBuffer passVbo_;
};

}  // namespace engine::render
