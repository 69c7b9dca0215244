#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace engine {

// Filters are data on a node; the renderer draws them through offscreen passes.
struct BlurFilter {
  double blurX = 4, blurY = 4;
  int quality = 1;  // passes of the box blur
  friend bool operator==(const BlurFilter&, const BlurFilter&) = default;
};

struct GlowFilter {
  std::uint32_t color = 0xFF0000;  // 0xRRGGBB
  double alpha = 1;
  double blurX = 6, blurY = 6;
  double strength = 2;
  int quality = 1;
  bool inner = false;
  bool knockout = false;
  friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
};

struct DropShadowFilter {
  double distance = 4;
  double angle = 45;  // degrees, y downward
  std::uint32_t color = 0x000000;
  double alpha = 1;
  double blurX = 4, blurY = 4;
  double strength = 1;
  int quality = 1;
  bool inner = false;
  bool knockout = false;
  bool hideObject = false;
  friend bool operator==(const DropShadowFilter&, const DropShadowFilter&) = default;
};

using Filter = std::variant<BlurFilter, GlowFilter, DropShadowFilter>;
using FilterList = std::vector<Filter>;

}  // namespace engine
