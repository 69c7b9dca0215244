/*
 * Loads a regular and a bold face through FreeType and serves their measurements and glyph
 * pictures. Text is decoded from UTF-8 to code points, each mapped to a glyph index, whose advance
 * is then looked up in a cache or asked of the face. Measurements are kept per unit of font size,
 * so FreeTypeMeasurer multiplies by the format's size at the end. Rendering instead sets a pixel
 * size on the shared face and rasterises there.
 */
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace engine::render {

struct FontLibrary::Faces {
  FT_Library library = nullptr;
  FT_Face regular = nullptr;
  FT_Face bold = nullptr;
  // Faces go before the library, because FT_Done_FreeType also destroys the faces still open and
  // their handles would then dangle.
  ~Faces() {
    if (regular) FT_Done_Face(regular);
    if (bold) FT_Done_Face(bold);
    if (library) FT_Done_FreeType(library);
  }
  FT_Face face(bool b) const { return b ? bold : regular; }
};

namespace {
std::string& installedFontDirectory() {
  static std::string directory;
  return directory;
}
}  // namespace

std::string FontLibrary::defaultDirectory() {
  if (const char* dir = std::getenv("POMVALE_FONT_DIR"); dir && *dir) return dir;
  if (!installedFontDirectory().empty()) return installedFontDirectory();
  return "/usr/share/fonts/truetype/andika";
}

// Takes effect for libraries constructed afterwards with the default argument; the directory is
// read once, at construction.
void FontLibrary::setDefaultDirectory(std::string directory) {
  installedFontDirectory() = std::move(directory);
}

// faces_ is already built when the body runs, so a throw here still closes whatever was opened.
FontLibrary::FontLibrary(const std::string& directory) : faces_(std::make_unique<Faces>()) {
  if (FT_Init_FreeType(&faces_->library))
    throw std::runtime_error("render: FreeType does not start");
  auto load = [&](const char* file, FT_Face& face) {
    const std::string path = directory + "/" + file;
    if (FT_New_Face(faces_->library, path.c_str(), 0, &face))
      throw std::runtime_error("render: cannot load the font " + path);
  };
  load("Andika-Regular.ttf", faces_->regular);
  load("Andika-Bold.ttf", faces_->bold);
}

// Defaulted here because unique_ptr needs Faces to be a complete type to delete it.
FontLibrary::~FontLibrary() = default;

FontLibrary::Metrics FontLibrary::metrics(bool bold) const {
  const FT_Face f = faces_->face(bold);
  const double em = f->units_per_EM;
  // FreeType gives the descender as negative below the baseline, hence the sign: with 1000 units
  // per em, 800 and -200 become 0.8 and 0.2.
  return {f->ascender / em, -f->descender / em};
}

std::uint32_t FontLibrary::glyphIndex(bool bold, std::uint32_t codePoint) const {
  return FT_Get_Char_Index(faces_->face(bold), codePoint);
}

double FontLibrary::advance(bool bold, std::uint32_t glyph) const {
  // The weight sits in bit 32, above the 32-bit glyph index, so the two faces never share a key.
  const std::uint64_t key = (static_cast<std::uint64_t>(bold) << 32) | glyph;
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  const FT_Face f = faces_->face(bold);
  FT_Fixed units = 0;
  double a = 0;
  // NO_SCALE asks for font units, which keeps the result independent of the size renderGlyph last
  // set. A failure is cached as 0.
  if (FT_Get_Advance(f, glyph, FT_LOAD_NO_SCALE, &units) == 0)
    a = static_cast<double>(units) / f->units_per_EM;
  advances_.emplace(key, a);
  return a;
}

FontLibrary::GlyphBitmap FontLibrary::renderGlyph(bool bold, std::uint32_t glyph, double pixelSize,
                                                  double shiftX) const {
  GlyphBitmap out;
  const FT_Face f = faces_->face(bold);
  // At 72 dpi a point is a pixel, and sizes are in 64ths: 12.5 pixels becomes 800.
  if (FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72))
    return out;
  // Unhinted, so the outline keeps the proportions the layout measured.
  if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return out;
  if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return out;
  FT_Outline_Translate(&f->glyph->outline, static_cast<FT_Pos>(std::lround(shiftX * 64)), 0);
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL)) return out;
  const FT_Bitmap& bm = f->glyph->bitmap;
  out.left = f->glyph->bitmap_left;
  out.top = f->glyph->bitmap_top;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  // A glyph without ink, such as a space, ends here with an empty image.
  if (w <= 0 || h <= 0) return out;
  out.image = Image(w, h);
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by pitch, in bytes, which need not equal the width.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::uint8_t* dst = out.image.rgba.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x)
      dst[x * 4] = dst[x * 4 + 1] = dst[x * 4 + 2] = dst[x * 4 + 3] = row[x];
  }
  return out;
}

std::uint32_t decodeUtf8(std::string_view s, std::size_t& i) {
  const std::size_t n = utf8::lengthAt(s, i);
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::uint32_t cp = 0xFFFD;
  if (n == 1) {
    cp = b0 < 0x80 ? b0 : 0xFFFD;
  } else {
    // The mask keeps the lead byte's payload and each further byte adds six bits: C3 A9 gives 3,
    // then 3 << 6 | 0x29 = 0xE9.
    cp = b0 & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  i += n;
  return cp;
}

double FreeTypeMeasurer::advance(const TextFormat& format, std::string_view text) const {
  double total = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t cp = decodeUtf8(text, i);
    total += fonts_->advance(format.bold, fonts_->glyphIndex(format.bold, cp));
  }
  return total * format.size;
}

double FreeTypeMeasurer::lineHeight(const TextFormat& format) const {
  const auto m = fonts_->metrics(format.bold);
  return (m.ascent + m.descent) * format.size;
}

double FreeTypeMeasurer::baseline(const TextFormat& format) const {
  return fonts_->metrics(format.bold).ascent * format.size;
}

}  // namespace engine::render
