#pragma once

#include "engine/display/filters.h"
#include "engine/display/pixel_buffer.h"

namespace game {

// Darkens the inside edges of an opaque picture as an inner drop shadow would
// (the shape's alpha blurred, inverted, offset, and laid over its inside),
// baked into the pixels once. A face keeps its shade while it turns in depth
// without the renderer filtering it again at every new angle.
void bakeInnerShadow(engine::PixelBuffer& picture, const engine::DropShadowFilter& shadow);

}  // namespace game
