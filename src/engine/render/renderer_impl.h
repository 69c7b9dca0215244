#pragma once

// The renderer's insides, shared by its files: the frame set-up
// (renderer.cpp), the tree walk (tree_walk.cpp), masks (masks.cpp) and
// filtered subtrees (filtered_nodes.cpp). The batching lives in DrawList,
// the drawing of batches in QuadPipeline, what is kept between frames in
// PictureCache, and the filter passes in FilterPasses.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/display/raster_node.h"
#include "engine/display/shape.h"
#include "engine/display/text_field.h"
#include "engine/render/draw_list.h"
#include "engine/render/filter_passes.h"
#include "engine/render/font.h"
#include "engine/render/frame_memory.h"
#include "engine/render/opaque_interior.h"
#include "engine/render/picture_cache.h"
#include "engine/render/quad_pipeline.h"
#include "engine/render/renderer.h"

namespace engine {

namespace render {

inline Rect expand(const Rect& r, double dx, double dy) {
  return {r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy};
}

}  // namespace render

struct Renderer::Impl {
  explicit Impl(const Options& options);

  std::shared_ptr<render::FontLibrary> fontLibrary;
  std::shared_ptr<render::FreeTypeMeasurer> measurer;
  render::QuadPipeline pipeline;
  render::PictureCache pictures;
  render::FilterPasses filters;
  render::OpaqueInteriors interiors;
  bool ownsNodeDrawer = false;
  std::uint32_t background = 0xFFFFFF;
  std::optional<Rect> stageClip;
  bool cullHidden = true;
  bool skipUnchanged = false;
  render::FrameMemory lastFrame;

  // --- the drawing under way ---
  // Where the tree is being drawn: device pixels of a target.
  struct Space {
    Matrix stageToDevice;  // stage (or buffer) units to device pixels
    Rect clip;             // device pixels worth drawing
    double baseScaleX = 1, baseScaleY = 1;
  };
  RenderStats stats;
  render::DrawList* list = nullptr;
  Space space;
  render::StencilState stencil;
  const Node* renderRoot = nullptr;
  Matrix rootMatrix;
  const TextField* focus = nullptr;
  // What the pictures drawn sample, and whether any texture was drawn anew
  // in place: with the list, what tells an unchanged frame.
  std::vector<render::TexelSource> texelSources;
  bool picturesRedrawn = false;

  void renderStage(Stage& stage, int fbWidth, int fbHeight, const Viewport& vp);
  // Clears the target (black around `drawn`) and draws the list.
  void present(render::DrawList& main, const Viewport& drawn);
  void drawToBuffer(PixelBuffer& buffer, const Node& node, const Matrix& matrix);
  // Leaves out what later opaque quads hide (when culling is on).
  void cull(render::DrawList& dl);
  // Draws the list into its target; its stencil and colour are as left.
  void execute(render::DrawList& dl) {
    cull(dl);
    pipeline.execute(dl, stats);
  }
  void purge();

  // The tree walk (tree_walk.cpp).
  void drawNode(const Node& node, const Matrix& m, const ColorTransform& parentCt,
                bool isRoot = false);
  void drawChildren(const Node& node, const Matrix& m, const ColorTransform& ct);
  void drawOwn(const Node& node, const Matrix& m, const ColorTransform& ct);
  void drawShape(const Shape& shape, const Matrix& m, const ColorTransform& ct);
  void drawBitmap(const Bitmap& bitmap, const Matrix& m, const ColorTransform& ct);
  void drawRaster(const RasterNode& node, const Matrix& m, const ColorTransform& ct);
  void drawText(const TextField& field, const Matrix& m, const ColorTransform& ct);
  // One quad into the current list (see render::Quad).
  void emit(const Matrix& device, const Rect& local, const render::TexRef& tex,
            render::Sampling sampling, const ColorTransform& ct, const float tint[3], bool opaque,
            double texelPixels = 0, const Rect& opaquePart = {});
  // A picture over `local`, drawn only where it shows.
  void emitPicture(const Matrix& device, const Rect& local, const render::TexRef& tex,
                   const render::Coverage& coverage, render::Sampling sampling,
                   const ColorTransform& ct, const render::IRect& opaqueTexels = {});
  // The part of a picture that is wholly opaque, when it is not all.
  render::IRect opaqueInterior(const PixelBuffer& pixels, const render::Coverage& coverage);
  render::TexRef whiteTexel() const { return list->whiteTexel(pictures.atlas()); }
  Matrix toDevice(const Matrix& m) const { return space.stageToDevice * m; }
  bool offTarget(const Matrix& device, const Rect& local) const;

  // Masks (masks.cpp): the mask's drawing raises the stencil one level; what
  // it masks is drawn where the stencil sits at that level; then the level
  // comes down again.
  void pushMask(const Node& mask);
  void popMask(const Node& mask);
  void drawMaskTree(const Node& mask);

  // Filtered subtrees (filtered_nodes.cpp).
  void drawFiltered(const Node& node, const Matrix& m, const ColorTransform& parentCt,
                    const ColorTransform& own);
  Rect subtreeBounds(const Node& node, const Matrix& m, bool isRoot);
};

}  // namespace engine
