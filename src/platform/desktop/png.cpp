/*
 * Converts between the engine's pixels, packed as 0xAARRGGBB, and PNG files through libpng's
 * simplified API. Both directions go through a temporary array of R, G, B, A bytes.
 */
#include "platform/desktop/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

bool savePng(const engine::PixelBuffer& buffer, const std::string& path) {
  png_image image;
  // libpng expects the struct zeroed, with its version set, before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(buffer.width());
  image.height = static_cast<png_uint_32>(buffer.height());
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(static_cast<std::size_t>(buffer.width()) * buffer.height() * 4);
  std::size_t i = 0;
  for (std::uint32_t v : buffer.pixels()) {
    // Alpha moves from the top byte to last: 0x80FF4020 is stored as FF 40 20 80. An opaque
    // buffer's alpha byte is ignored and written as FF.
    rgba[i++] = static_cast<png_byte>(v >> 16);
    rgba[i++] = static_cast<png_byte>(v >> 8);
    rgba[i++] = static_cast<png_byte>(v);
    rgba[i++] = static_cast<png_byte>(buffer.transparent() ? v >> 24 : 0xFF);
  }
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "platform: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

std::optional<engine::PixelBuffer> loadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Set after the header is read, which fills in the file's own format: libpng then converts to
  // RGBA, and the size below counts four bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  engine::PixelBuffer out(static_cast<int>(image.width), static_cast<int>(image.height), true, 0);
  auto& px = out.mutablePixels();
  for (std::size_t p = 0; p < px.size(); ++p) {
    const png_byte* c = &rgba[p * 4];
    px[p] = (std::uint32_t{c[3]} << 24) | (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) |
            c[2];
  }
  return out;
}

}  // namespace platform
