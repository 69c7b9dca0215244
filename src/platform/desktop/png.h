#pragma once

#include <optional>
#include <string>

#include "engine/display/pixel_buffer.h"

namespace platform {

// Writes the buffer as an 8-bit RGBA PNG; false (and a line on stderr) when
// the file cannot be written.
bool savePng(const engine::PixelBuffer& buffer, const std::string& path);
// Reads a PNG of any colour type into a transparent buffer.
std::optional<engine::PixelBuffer> loadPng(const std::string& path);

}  // namespace platform
