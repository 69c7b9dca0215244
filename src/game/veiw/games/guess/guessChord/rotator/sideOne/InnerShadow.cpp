/*
 * Shades a picture without a two-dimensional blur. The shape is a full rectangle, so its blurred
 * alpha is the product of one profile across and one profile down. Each profile is a padded line
 * of ones blurred by box passes, and the pixels are then mixed toward the shadow colour by what
 * the product leaves uncovered.
 */
#include "game/veiw/games/guess/guessChord/rotator/sideOne/InnerShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace game {

namespace {

// The renderer's blur: up to three box passes of the given width, whose two
// end taps take what is left of the width.
constexpr int kMaxPasses = 3;

std::vector<double> boxBlur(const std::vector<double>& in, double width) {
  if (width <= 1) return in;
  // Width 10 gives radius 5 and end taps of 0.5: nine full taps and two halves make 10. The small
  // subtraction keeps width 3 at radius 1, where radius 2 would only add end taps of 0.
  const int radius = static_cast<int>(std::floor((width + 1) / 2 - 1e-6));
  const double edge = (width - (2 * radius - 1)) / 2;
  const int n = static_cast<int>(in.size());
  std::vector<double> out(in.size());
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int k = -radius; k <= radius; ++k) {
      const int j = std::clamp(i + k, 0, n - 1);
      sum += in[static_cast<std::size_t>(j)] * (std::abs(k) == radius ? edge : 1);
    }
    out[static_cast<std::size_t>(i)] = sum / width;
  }
  return out;
}

// How much of the shape (covering [0, size)) the blur leaves at each pixel,
// read `shift` pixels back, for pixels 0 to size - 1.
std::vector<double> coverage(int size, double blur, int passes, double shift) {
  // Room for each pass to spread, plus two spare cells for the shifted read. Blur 10 in 3 passes
  // gives 17, so the line's ends stay 0.
  const int pad = static_cast<int>(std::ceil(blur / 2)) * passes + 2;
  std::vector<double> line(static_cast<std::size_t>(size + 2 * pad), 0);
  std::fill(line.begin() + pad, line.begin() + pad + size, 1);
  for (int p = 0; p < passes; ++p) line = boxBlur(line, blur);
  std::vector<double> out(static_cast<std::size_t>(size));
  for (int x = 0; x < size; ++x) {
    // A shift of -0.7 reads 0.7 of a pixel ahead, blending two neighbours. The clamp stops one
    // short of the end because i + 1 is read too.
    const double at = x + pad - shift;
    const int i =
        std::clamp(static_cast<int>(std::floor(at)), 0, static_cast<int>(line.size()) - 2);
    const double f = std::clamp(at - i, 0.0, 1.0);
    out[static_cast<std::size_t>(x)] =
        line[static_cast<std::size_t>(i)] * (1 - f) + line[static_cast<std::size_t>(i) + 1] * f;
  }
  return out;
}

std::uint32_t mix(std::uint32_t channel, std::uint32_t toward, double amount) {
  // Taken in double because the unsigned difference would wrap when the target is darker: 200
  // toward 0 by 0.3 gives 140.
  return static_cast<std::uint32_t>(std::lround(channel + (double(toward) - channel) * amount));
}

}  // namespace

void bakeInnerShadow(engine::PixelBuffer& picture, const engine::DropShadowFilter& shadow) {
  const int w = picture.width(), h = picture.height();
  const int passes = std::clamp(shadow.quality, 1, kMaxPasses);
  const double angle = shadow.angle * M_PI / 180;
  const auto across = coverage(w, shadow.blurX, passes, shadow.distance * std::cos(angle));
  const auto down = coverage(h, shadow.blurY, passes, shadow.distance * std::sin(angle));
  const std::uint32_t r = (shadow.color >> 16) & 0xFF, g = (shadow.color >> 8) & 0xFF,
                      b = shadow.color & 0xFF;
  auto& px = picture.mutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double outside =
          1 - across[static_cast<std::size_t>(x)] * down[static_cast<std::size_t>(y)];
      // Strength acts before the clamp and alpha after it, so alpha caps the shade. With strength
      // 1 and alpha 0.3, a corner pixel half covered both ways is 0.75 outside and gets 0.225.
      const double a = std::clamp(outside * shadow.strength, 0.0, 1.0) * shadow.alpha;
      auto& p = px[static_cast<std::size_t>(y) * w + x];
      p = (p & 0xFF000000u) | mix((p >> 16) & 0xFF, r, a) << 16 | mix((p >> 8) & 0xFF, g, a) << 8 |
          mix(p & 0xFF, b, a);
    }
}

}  // namespace game
