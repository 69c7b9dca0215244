#include "engine/render/renderer_impl.h"

namespace engine {

void Renderer::Impl::drawMaskTree(const Node& maskNode) {
  const bool wasMask = stencil.maskMode;
  stencil.maskMode = true;
  const Matrix m = rootMatrix * maskNode.matrixTo(renderRoot);
  drawOwn(maskNode, m, ColorTransform{});
  drawChildren(maskNode, m, ColorTransform{});
  stencil.maskMode = wasMask;
}

void Renderer::Impl::pushMask(const Node& maskNode) {
  drawMaskTree(maskNode);
  ++stencil.level;
}

void Renderer::Impl::popMask(const Node& maskNode) {
  // Drawing the mask again while the level is raised lowers it back.
  stencil.level = -stencil.level;
  drawMaskTree(maskNode);
  stencil.level = -stencil.level - 1;
}

}  // namespace engine
