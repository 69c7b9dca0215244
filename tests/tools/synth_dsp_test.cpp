// The synthesiser's building blocks against the mathematics they stand for.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "synth/detmath.h"
#include "synth/dsp.h"

namespace synth {
namespace {

// Checks the synthesiser's maths helpers, oscillator, envelope, filters and note parser against
// closed-form values or the standard library. The signal tests render a whole buffer first and
// then reduce it to a few numbers, such as a mean, a peak, a crossing count or the level at one
// frequency. Envelopes are sampled directly by time instead. Where one rule must hold for several
// settings, a case struct or enum value feeds a parameterised test, and the expectations are
// worked out from that parameter.
TEST(DetMath, AgreesWithTheLibraryFunctions) {
  for (double x = -7.3; x < 7.3; x += 0.0137) {
    EXPECT_NEAR(detmath::sin2pi(x), std::sin(2.0 * M_PI * x), 1e-12) << x;
    // The tolerance scales with the result, because 2^(3x) runs from about 2^-22 to 2^22 here and
    // no single absolute bound would suit both ends.
    EXPECT_NEAR(detmath::exp2(x * 3.0), std::exp2(x * 3.0), 1e-12 * std::exp2(x * 3.0)) << x;
    const double positive = std::exp(x);
    EXPECT_NEAR(detmath::log2(positive), std::log2(positive), 1e-12) << positive;
  }
  // Stops short of 0.5, where tan(pi x) has its pole.
  for (double x = 0.001; x < 0.49; x += 0.0071) {
    EXPECT_NEAR(detmath::tanpi(x), std::tan(M_PI * x), 1e-11 * std::tan(M_PI * x)) << x;
  }
  EXPECT_NEAR(detmath::dbToGain(-6.0), std::pow(10.0, -6.0 / 20.0), 1e-14);
  EXPECT_NEAR(detmath::gainToDb(0.5), 20.0 * std::log10(0.5), 1e-12);
}

// Each call builds its own oscillator, so equal arguments start from the same state and two
// renders can be compared sample by sample.
std::vector<double> play(Wave wave, double hz, double seconds, std::uint64_t seed = 1) {
  Oscillator osc(wave, 0.5, seed);
  std::vector<double> out(static_cast<std::size_t>(seconds * kSampleRate));
  for (double& x : out) x = osc.next(hz);
  return out;
}

// Counts steps from below zero to zero or above within [from, to). A wave that starts at zero gets
// no count for that start, so 441 full cycles may give 440; hence the caller's tolerance of 1.
int risingZeroCrossings(const std::vector<double>& x, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (x[i - 1] < 0.0 && x[i] >= 0.0) ? 1 : 0;
  return n;
}

class PitchedWave : public ::testing::TestWithParam<Wave> {};

TEST_P(PitchedWave, HasItsPitchAndNoOffset) {
  const auto x = play(GetParam(), 441.0, 1.0);
  EXPECT_NEAR(risingZeroCrossings(x, 0, x.size()), 441, 1);
  double sum = 0.0;
  double peak = 0.0;
  for (double v : x) {
    sum += v;
    peak = std::max(peak, std::fabs(v));
  }
  // One second at 441 Hz holds whole cycles, so no leftover part of a cycle shifts the mean.
  EXPECT_LT(std::fabs(sum / x.size()), 0.01);
  EXPECT_GT(peak, 0.9);
  EXPECT_LT(peak, 1.15);  // the rounded corners of a band-limited square overshoot a little
}

// Noise is left out because it has no pitch to count.
INSTANTIATE_TEST_SUITE_P(Waves, PitchedWave,
                         ::testing::Values(Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw));

// Level of one frequency in a signal (a single DFT bin), relative to a full-scale sine.
double levelAt(const std::vector<double>& x, double hz) {
  double re = 0.0, im = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    re += x[i] * detmath::cos2pi(hz * i / kSampleRate);
    im += x[i] * detmath::sin2pi(hz * i / kSampleRate);
  }
  // Combining both sums makes the result independent of phase. A full-scale sine at hz adds up to
  // half the sample count, so the factor 2 brings it to 1. The signal must not be empty.
  return 2.0 * std::hypot(re, im) / x.size();
}

TEST(Oscillator, HighSquareFoldsBackFarLessThanANaiveOne) {
  // At 3001 Hz the 13th harmonic (39013 Hz) folds back to 5087 Hz, where no harmonic lives;
  // a naive square puts about 4/(13 pi) = 0.098 there.
  const auto x = play(Wave::Square, 3001.0, 1.0);
  const double fundamental = levelAt(x, 3001.0);
  // A square between -1 and 1 has a fundamental of 4/pi, about 1.27, which is above its own peak.
  EXPECT_NEAR(fundamental, 4.0 / M_PI, 0.05);
  EXPECT_LT(levelAt(x, 44100.0 - 13 * 3001.0), 0.098 / 4);
}

TEST(Oscillator, NoiseDependsOnlyOnItsSeed) {
  const auto a = play(Wave::Noise, 0.0, 0.2, 42);
  EXPECT_EQ(a, play(Wave::Noise, 0.0, 0.2, 42));
  EXPECT_NE(a, play(Wave::Noise, 0.0, 0.2, 43));
  double sum = 0.0;
  for (double v : a) {
    ASSERT_GE(v, -1.0);
    ASSERT_LT(v, 1.0);
    sum += v;
  }
  EXPECT_LT(std::fabs(sum / a.size()), 0.02);
}

struct EnvelopeCase {
  const char* name;
  EnvelopeShape shape;
  double gate;
};

class EnvelopeShapes : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeShapes, RiseHoldAndFallWithoutJumps) {
  const auto& c = GetParam();
  const Envelope env(c.shape, c.gate);
  EXPECT_EQ(env.at(0.0), 0.0);
  EXPECT_NEAR(env.at(env.length()), 0.0, 1e-12);
  EXPECT_EQ(env.at(env.length() + 1e-3), 0.0);
  // A struck sound (no sustain) is over once it has decayed, however long the gate.
  const bool struck = c.shape.sustain == 0.0 && c.shape.decay > 0.0;
  // Pluck decays by 0.002 + 0.3 = 0.302 s, before its 0.4 s gate, so its length is 0.302 + 0.05 =
  // 0.352 s. Pad holds for its full gate: 0.5 + 0.2 = 0.7 s.
  const double held = struck ? std::min(c.gate, c.shape.attack + c.shape.decay) : c.gate;
  EXPECT_DOUBLE_EQ(env.length(), held + c.shape.release);
  // A gate shorter than the attack never reaches full level, so GateCutsTheAttack skips this
  // check.
  if (c.gate > c.shape.attack) {
    EXPECT_NEAR(env.at(c.shape.attack), 1.0, 1e-9);
  }
  if (c.gate > c.shape.attack + c.shape.decay) {
    EXPECT_NEAR(env.at(c.shape.attack + c.shape.decay), c.shape.sustain, 1e-9);
    // Probes just before the gate closes, ahead of any release. Pluck has already ended by then,
    // and its sustain of 0 matches the silence.
    EXPECT_NEAR(env.at(c.gate - 1e-6), c.shape.sustain, 1e-9);
  }
  // One sample apart the level never moves by more than a sample's share of the fastest
  // segment (plus the slope of the exponential's start).
  const double fastest = std::min(
      {c.shape.attack, c.shape.release, c.shape.decay > 0 ? c.shape.decay : c.shape.attack});
  const double dt = 1.0 / kSampleRate;
  double prev = 0.0;
  // Runs one sample past the end so that the last step down to silence is checked for a jump too.
  for (double t = 0.0; t <= env.length() + dt; t += dt) {
    const double v = env.at(t);
    ASSERT_GE(v, 0.0) << t;
    ASSERT_LE(v, 1.0) << t;
    ASSERT_LT(std::fabs(v - prev), 6.0 * dt / fastest) << t;
    prev = v;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EnvelopeShapes,
    ::testing::Values(EnvelopeCase{"Pad", {0.05, 0.1, 0.6, 0.2}, 0.5},
                      EnvelopeCase{"Pluck", {0.002, 0.3, 0.0, 0.05}, 0.4},
                      EnvelopeCase{"GateCutsTheAttack", {0.1, 0.0, 1.0, 0.05}, 0.03},
                      EnvelopeCase{"GateCutsTheDecay", {0.005, 0.5, 0.2, 0.02}, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

// q matters only to the band pass; the one-pole cases leave it at 0.
struct FilterCase {
  const char* name;
  int type;  // 0 low pass, 1 high pass, 2 band pass
  double cutoff;
  double q;
  double probeHz;
  double expectDb;
  double toleranceDb;
};

class FilterResponse : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterResponse, PassesAndStopsWhereTheTheorySays) {
  const auto& c = GetParam();
  OnePole onePole(c.type == 1);
  BandPass band;
  onePole.setCutoff(c.cutoff);
  band.set(c.cutoff, c.q);
  const auto in = play(Wave::Sine, c.probeHz, 1.0);
  std::vector<double> out;
  for (double x : in) out.push_back(c.type == 2 ? band.process(x) : onePole.process(x));
  // Skip the first half while the filter settles.
  double peak = 0.0;
  // The input sine peaks at 1, so the output peak is itself the gain: about 0.708 at a one-pole
  // cutoff, or -3 dB.
  for (std::size_t i = out.size() / 2; i < out.size(); ++i)
    peak = std::max(peak, std::fabs(out[i]));
  EXPECT_NEAR(detmath::gainToDb(peak), c.expectDb, c.toleranceDb);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FilterResponse,
    ::testing::Values(FilterCase{"LowPassAtCutoff", 0, 1000, 0, 1000, -3.0, 0.3},
                      FilterCase{"LowPassDecadeAbove", 0, 500, 0, 5000, -20.0, 1.5},
                      FilterCase{"LowPassPassesBass", 0, 2000, 0, 100, 0.0, 0.1},
                      FilterCase{"HighPassAtCutoff", 1, 1000, 0, 1000, -3.0, 0.3},
                      FilterCase{"HighPassDecadeBelow", 1, 2000, 0, 200, -20.0, 1.0},
                      FilterCase{"BandPassCentre", 2, 1200, 4, 1200, 0.0, 0.1},
                      // Two octaves off a Q of 4: |H| = 1 / sqrt(1 + Q^2 (4 - 1/4)^2), -23.5 dB.
                      FilterCase{"BandPassTwoOctavesUp", 2, 1000, 4, 4000, -23.5, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteNames, FollowEqualTemperamentFromA440) {
  EXPECT_DOUBLE_EQ(*noteToHz("A4"), 440.0);
  EXPECT_DOUBLE_EQ(*noteToHz("A5"), 880.0);
  // C4 lies 9 semitones below A4: 440 * 2^(-9/12) = 261.6256.
  EXPECT_NEAR(*noteToHz("C4"), 261.6256, 1e-4);
  EXPECT_NEAR(*noteToHz("E2"), 82.4069, 1e-4);
  EXPECT_DOUBLE_EQ(*noteToHz("C#4"), *noteToHz("Db4"));
  // The octave number belongs to the letter and changes at C, so raising B3 by a semitone lands on
  // C4.
  EXPECT_DOUBLE_EQ(*noteToHz("B#3"), *noteToHz("C4"));
  EXPECT_NEAR(*noteToHz("C-1"), 8.1758, 1e-4);
  // Rejected are a missing letter or octave, a letter outside A to G, lower case, a two-digit
  // octave, an unknown accidental and trailing characters.
  for (const char* bad : {"", "A", "H4", "a4", "A10", "A#", "Ax4", "C4 "}) {
    EXPECT_FALSE(noteToHz(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace synth
