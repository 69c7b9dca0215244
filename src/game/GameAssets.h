#pragma once

#include <memory>
#include <string_view>

#include "engine/display/clip.h"
#include "engine/display/pixel_buffer.h"

namespace game {

// The game's art by symbol, from the running context's asset library. Without
// a library (a test that needs no art) an empty clip stands in.
std::shared_ptr<engine::Clip> createClip(std::string_view symbol);
std::shared_ptr<engine::PixelBuffer> createBitmapData(std::string_view symbol);

}  // namespace game
