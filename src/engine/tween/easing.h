#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The easing curves the game animates with. Each maps the elapsed fraction of a
// tween (0 at its start, 1 at its end) to the fraction of the way covered.
// Elastic and bounce overshoot or rebound on the way, so they leave [0, 1].
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The curve a tween takes when none is named.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The simple tween calls the quadratic curves "regular".
namespace regular {
inline constexpr Ease easeIn = Ease::InQuad;
inline constexpr Ease easeOut = Ease::OutQuad;
inline constexpr Ease easeInOut = Ease::InOutQuad;
}  // namespace regular

using EasingFunction = double (*)(double fraction);

EasingFunction easingFunction(Ease ease);
double ease(Ease ease, double fraction);

// "linear", "easeInQuad", "easeOutBounce", "easeInOutCirc"...; letter case is
// ignored.
std::optional<Ease> easeByName(std::string_view name);
std::string_view easeName(Ease ease);

// A curve as tweens take it: one of the named ones or any function of the
// elapsed fraction (which must give 0 at 0 and 1 at 1). Converts implicitly, so
// that `.transition = Ease::InCubic` and `.transition = "easeInCubic"` both read well.
class Easing {
 public:
  Easing() : Easing(kDefaultEase) {}
  Easing(Ease ease) : function_(easingFunction(ease)) {}
  // Throws std::invalid_argument for a name that is no curve.
  Easing(std::string_view name);
  Easing(const char* name) : Easing(std::string_view(name)) {}
  // Null means the default curve.
  Easing(EasingFunction function);

  double operator()(double fraction) const { return function_(fraction); }
  EasingFunction function() const { return function_; }

 private:
  EasingFunction function_;
};

}  // namespace engine
