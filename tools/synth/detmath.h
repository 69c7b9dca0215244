#pragma once

// Transcendental functions built from +, -, *, / only.
//
// The sounds must come out bit-identical on every build machine, but libm is free to pick
// a different code path per CPU (glibc has FMA variants of sin and exp, for one), and those
// may differ in the last bit. These versions round the same way everywhere, as long as the
// compiler does not fuse multiply-adds (the synth target builds with -ffp-contract=off).
// They are accurate to about 1e-13, far beyond what 16-bit samples can show.

#include <cmath>

namespace synth::detmath {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kLn2 = 0.69314718055994530942;
inline constexpr double kLog2E = 1.44269504088896340736;
inline constexpr double kLog2Of10 = 3.32192809488736234787;

// sin(2 * pi * cycles). Oscillators keep their phase in cycles, so this is the natural form.
inline double sin2pi(double cycles) {
  double r = cycles - std::floor(cycles);  // exact: [0, 1)
  if (r > 0.5) r -= 1.0;                   // (-0.5, 0.5]
  if (r > 0.25) {
    r = 0.5 - r;
  } else if (r < -0.25) {
    r = -0.5 - r;
  }
  const double x = 2.0 * kPi * r;  // [-pi/2, pi/2]
  const double x2 = x * x;
  // Taylor series up to x^19; the first dropped term is below 5e-14 at pi/2.
  double p = -1.0 / 121645100408832000.0;
  p = p * x2 + 1.0 / 355687428096000.0;
  p = p * x2 - 1.0 / 1307674368000.0;
  p = p * x2 + 1.0 / 6227020800.0;
  p = p * x2 - 1.0 / 39916800.0;
  p = p * x2 + 1.0 / 362880.0;
  p = p * x2 - 1.0 / 5040.0;
  p = p * x2 + 1.0 / 120.0;
  p = p * x2 - 1.0 / 6.0;
  p = p * x2 + 1.0;
  return x * p;
}

inline double cos2pi(double cycles) {
  return sin2pi(cycles + 0.25);
}

// tan(pi * x) for x in [0, 0.5): the bilinear prewarp of a filter cutoff.
inline double tanpi(double x) {
  return sin2pi(x / 2.0) / cos2pi(x / 2.0);
}

inline double exp2(double x) {
  if (x > 1023.0) return HUGE_VAL;
  if (x < -1074.0) return 0.0;
  const double n = std::floor(x);
  const double y = (x - n) * kLn2;  // [0, ln 2)
  // e^y by its Taylor series to y^17; the rest is below 1e-17.
  double p = 1.0 / 355687428096000.0;
  p = p * y + 1.0 / 20922789888000.0;
  p = p * y + 1.0 / 1307674368000.0;
  p = p * y + 1.0 / 87178291200.0;
  p = p * y + 1.0 / 6227020800.0;
  p = p * y + 1.0 / 479001600.0;
  p = p * y + 1.0 / 39916800.0;
  p = p * y + 1.0 / 3628800.0;
  p = p * y + 1.0 / 362880.0;
  p = p * y + 1.0 / 40320.0;
  p = p * y + 1.0 / 5040.0;
  p = p * y + 1.0 / 720.0;
  p = p * y + 1.0 / 120.0;
  p = p * y + 1.0 / 24.0;
  p = p * y + 1.0 / 6.0;
  p = p * y + 0.5;
  p = p * y + 1.0;
  p = p * y + 1.0;
  return std::ldexp(p, static_cast<int>(n));  // ldexp is exact
}

inline double exp(double x) {
  return exp2(x * kLog2E);
}

// log2(x) for x > 0 (callers validate their inputs; anything else gives NaN).
inline double log2(double x) {
  if (!(x > 0.0) || std::isinf(x)) return NAN;
  int e = 0;
  double m = std::frexp(x, &e);  // [0.5, 1), exact
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    e -= 1;
  }
  // ln m = 2 atanh(s), |s| <= 0.1716, series to s^23.
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double p = 1.0 / 23.0;
  for (int k = 21; k >= 1; k -= 2) p = p * s2 + 1.0 / k;
  return static_cast<double>(e) + 2.0 * s * p * kLog2E;
}

// 10^(db / 20).
inline double dbToGain(double db) {
  return exp2(db / 20.0 * kLog2Of10);
}

inline double gainToDb(double gain) {
  return gain > 0.0 ? 20.0 * log2(gain) / kLog2Of10 : -HUGE_VAL;
}

}  // namespace synth::detmath
