#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// Per-channel multipliers and offsets: a displayed channel c becomes
// c * multiplier + offset, limited to 0..255. Offsets may lie beyond +-255
// (a card lit to +360 while it turns); only the displayed value is limited.
struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  static ColorTransform offsets(double r, double g, double b) {
    ColorTransform t;
    t.redOffset = r;
    t.greenOffset = g;
    t.blueOffset = b;
    return t;
  }

  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 &&
           alphaMultiplier == 1 && redOffset == 0 && greenOffset == 0 && blueOffset == 0 &&
           alphaOffset == 0;
  }

  // The transform that applies `inner` first, then this one (a parent's
  // transform is the outer one for its children).
  ColorTransform concat(const ColorTransform& inner) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * inner.redMultiplier;
    r.greenMultiplier = greenMultiplier * inner.greenMultiplier;
    r.blueMultiplier = blueMultiplier * inner.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
    r.redOffset = redOffset + redMultiplier * inner.redOffset;
    r.greenOffset = greenOffset + greenMultiplier * inner.greenOffset;
    r.blueOffset = blueOffset + blueMultiplier * inner.blueOffset;
    r.alphaOffset = alphaOffset + alphaMultiplier * inner.alphaOffset;
    return r;
  }

  static std::uint8_t limit(double v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
  }

  // Applies to a straight (not premultiplied) 0xAARRGGBB colour.
  std::uint32_t apply(std::uint32_t argb) const {
    const double a = (argb >> 24) & 0xFF, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF,
                 b = argb & 0xFF;
    return (std::uint32_t{limit(a * alphaMultiplier + alphaOffset)} << 24) |
           (std::uint32_t{limit(r * redMultiplier + redOffset)} << 16) |
           (std::uint32_t{limit(g * greenMultiplier + greenOffset)} << 8) |
           std::uint32_t{limit(b * blueMultiplier + blueOffset)};
  }

  friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

}  // namespace engine
