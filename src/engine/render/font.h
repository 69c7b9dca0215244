#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/display/text_field.h"
#include "engine/render/image.h"

namespace engine::render {

// The game's font (Andika, regular and bold) loaded with FreeType. Layout and
// drawing both take their advances from the font's own unhinted metrics, so
// the lines the model breaks are exactly the ones the player sees.
class FontLibrary {
 public:
  // Loads Andika-Regular.ttf and Andika-Bold.ttf from `directory`; throws
  // std::runtime_error when a face cannot be loaded.
  explicit FontLibrary(const std::string& directory = defaultDirectory());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // POMVALE_FONT_DIR when set, else where Debian installs Andika.
  static std::string defaultDirectory();
  // Where an installed game keeps its own copy of the font (overrides the
  // system's; POMVALE_FONT_DIR still overrides both).
  static void setDefaultDirectory(std::string directory);

  struct Metrics {
    double ascent, descent;  // per unit of font size, descent positive
  };
  Metrics metrics(bool bold) const;
  std::uint32_t glyphIndex(bool bold, std::uint32_t codePoint) const;
  // Advance of a glyph per unit of font size.
  double advance(bool bold, std::uint32_t glyph) const;

  // The coverage of a glyph at a pixel size, shifted right by a fraction of a
  // pixel, as white premultiplied pixels; left and top place its top-left
  // corner relative to the pen on the baseline.
  struct GlyphBitmap {
    Image image;
    int left = 0, top = 0;
  };
  GlyphBitmap renderGlyph(bool bold, std::uint32_t glyph, double pixelSize, double shiftX) const;

 private:
  struct Faces;
  std::unique_ptr<Faces> faces_;
  mutable std::unordered_map<std::uint64_t, double> advances_;
};

// Decodes the code point starting at byte i and moves i past it (U+FFFD for
// an invalid byte).
std::uint32_t decodeUtf8(std::string_view s, std::size_t& i);

// The TextMeasurer the renderer installs: advances from the real font.
class FreeTypeMeasurer : public TextMeasurer {
 public:
  explicit FreeTypeMeasurer(std::shared_ptr<const FontLibrary> fonts) : fonts_(std::move(fonts)) {}
  double advance(const TextFormat& format, std::string_view utf8) const override;
  double lineHeight(const TextFormat& format) const override;
  // Distance from a line's top to its baseline.
  double baseline(const TextFormat& format) const;

 private:
  std::shared_ptr<const FontLibrary> fonts_;
};

}  // namespace engine::render
