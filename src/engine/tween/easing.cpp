/*
 * Computes how far a tween has gone from the fraction of its time elapsed, with stateless
 * functions that kCurves ties to an enum value and a name. Lookups by enum index straight into
 * that table, while lookups by name search it row by row. An Easing resolves its curve once, on
 * construction, and then holds just a function pointer.
 */
#include "engine/tween/easing.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

double linear(double t) {
  return t;
}

double inQuad(double t) {
  return t * t;
}
double outQuad(double t) {
  return t * (2 - t);
}
// Two half-size parabolas that meet at 0.5. For t = 0.75, doubling gives 1.5, the second half sees
// 0.5, and the result is 0.875.
double inOutQuad(double t) {
  t *= 2;
  if (t < 1) return 0.5 * t * t;
  t -= 1;
  return -0.5 * (t * (t - 2) - 1);
}

double inCubic(double t) {
  return t * t * t;
}
double outCubic(double t) {
  t -= 1;
  return t * t * t + 1;
}
double inOutCubic(double t) {
  t *= 2;
  if (t < 1) return 0.5 * t * t * t;
  t -= 2;
  return 0.5 * (t * t * t + 2);
}

// Quarter circle: the root needs t within [-1, 1], and a fraction past 1 gives NaN.
double inCirc(double t) {
  return 1 - std::sqrt(1 - t * t);
}
double outCirc(double t) {
  t -= 1;
  return std::sqrt(1 - t * t);
}
double inOutCirc(double t) {
  t *= 2;
  if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1);
  t -= 2;
  return 0.5 * (std::sqrt(1 - t * t) + 1);
}

// Elastic with the usual feel: an amplitude of the whole change and a period of
// 0.3 of the tween (0.45 for in-out), a quarter period out of phase.
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticInOutPeriod = 0.3 * 1.5;

// The quarter-period shift makes this -1 at t = 0, which is what lets the elastic curves meet
// their end points and the in-out halves join at 0.5.
double wave(double t, double period) {
  return std::sin((t - period / 4) * (2 * kPi) / period);
}

double inElastic(double t) {
  // The ends are returned as they are because the decaying wave is not quite zero there: at t = 0
  // the formula would give about -0.0005.
  if (t == 0 || t == 1) return t;
  t -= 1;
  return -std::pow(2, 10 * t) * wave(t, kElasticPeriod);
}
double outElastic(double t) {
  if (t == 0 || t == 1) return t;
  return std::pow(2, -10 * t) * wave(t, kElasticPeriod) + 1;
}
double inOutElastic(double t) {
  if (t == 0 || t == 1) return t;
  t = 2 * t - 1;
  if (t < 0) return -0.5 * std::pow(2, 10 * t) * wave(t, kElasticInOutPeriod);
  return 0.5 * std::pow(2, -10 * t) * wave(t, kElasticInOutPeriod) + 1;
}

// Four ever smaller hops, the last one landing on the end.
double outBounce(double t) {
  // k is 2.75 squared, so the first parabola reaches exactly 1 at t = 1 / 2.75. Each later hop is
  // the same parabola moved to its own centre and raised to its low point: t = 0.5 lies in the
  // second hop and gives 0.015625 + 0.75 = 0.765625.
  constexpr double k = 7.5625;
  if (t < 1 / 2.75) return k * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return k * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return k * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return k * t * t + 0.984375;
}
double inBounce(double t) {
  return 1 - outBounce(1 - t);
}
double inOutBounce(double t) {
  if (t < 0.5) return 0.5 * inBounce(2 * t);
  return 0.5 * outBounce(2 * t - 1) + 0.5;
}

struct Entry {
  Ease ease;
  std::string_view name;
  EasingFunction function;
};

// Row order must follow the enum, since entry() uses the enum's number as index; a new curve needs
// its row at the same position.
constexpr std::array kCurves = {
    Entry{Ease::Linear, "linear", &linear},
    Entry{Ease::InQuad, "easeInQuad", &inQuad},
    Entry{Ease::OutQuad, "easeOutQuad", &outQuad},
    Entry{Ease::InOutQuad, "easeInOutQuad", &inOutQuad},
    Entry{Ease::InCubic, "easeInCubic", &inCubic},
    Entry{Ease::OutCubic, "easeOutCubic", &outCubic},
    Entry{Ease::InOutCubic, "easeInOutCubic", &inOutCubic},
    Entry{Ease::InCirc, "easeInCirc", &inCirc},
    Entry{Ease::OutCirc, "easeOutCirc", &outCirc},
    Entry{Ease::InOutCirc, "easeInOutCirc", &inOutCirc},
    Entry{Ease::InElastic, "easeInElastic", &inElastic},
    Entry{Ease::OutElastic, "easeOutElastic", &outElastic},
    Entry{Ease::InOutElastic, "easeInOutElastic", &inOutElastic},
    Entry{Ease::InBounce, "easeInBounce", &inBounce},
    Entry{Ease::OutBounce, "easeOutBounce", &outBounce},
    Entry{Ease::InOutBounce, "easeInOutBounce", &inOutBounce},
};

constexpr bool inEnumOrder() {
  for (std::size_t i = 0; i < kCurves.size(); ++i) {
    if (static_cast<std::size_t>(kCurves[i].ease) != i) return false;
  }
  return true;
}
static_assert(inEnumOrder(), "kCurves is looked up by the curve's number");

// A number outside the table, such as one cast from an integer, gets the default curve instead of
// reading past the end.
const Entry& entry(Ease ease) {
  const auto index = static_cast<std::size_t>(ease);
  return index < kCurves.size() ? kCurves[index] : kCurves[static_cast<std::size_t>(kDefaultEase)];
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

EasingFunction easingFunction(Ease ease) {
  return entry(ease).function;
}

double ease(Ease ease, double fraction) {
  return entry(ease).function(fraction);
}

std::optional<Ease> easeByName(std::string_view name) {
  for (const auto& curve : kCurves) {
    if (sameLetters(curve.name, name)) return curve.ease;
  }
  // An alias outside the table: easeName() answers "linear" for the curve found this way.
  if (sameLetters(name, "easeNone")) return Ease::Linear;
  return std::nullopt;
}

std::string_view easeName(Ease ease) {
  return entry(ease).name;
}

Easing::Easing(std::string_view name) {
  auto found = easeByName(name);
  if (!found)
    throw std::invalid_argument("no easing curve is called \"" + std::string(name) + "\"");
  function_ = easingFunction(*found);
}

Easing::Easing(EasingFunction function)
    : function_(function ? function : easingFunction(kDefaultEase)) {}

}  // namespace engine
