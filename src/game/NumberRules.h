#pragma once

#include <cmath>
#include <cstdint>

namespace game {

// How the game turns computed values into the whole numbers it keeps. Gauges,
// clock and saved records all follow the same two rules, so a value never
// depends on which part of the game computed it.

// The nearest whole number, halves going upward: 2.5 gives 3, -2.5 gives -2.
inline double roundHalfUp(double value) {
  const double below = std::floor(value);
  return value - below >= 0.5 ? below + 1 : below;
}

// A value put into an unsigned 32-bit field: the fraction is dropped and the
// result wraps modulo 2^32; what is not a finite number becomes 0.
inline std::uint32_t toUint32(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kTwo32 = 4294967296.0;
  double wrapped = std::fmod(std::trunc(value), kTwo32);
  if (wrapped < 0) wrapped += kTwo32;
  return static_cast<std::uint32_t>(wrapped);
}

// The same for a signed 32-bit field.
inline std::int32_t toInt32(double value) {
  return static_cast<std::int32_t>(toUint32(value));
}

}  // namespace game
