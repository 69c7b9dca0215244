// The level rules on hand-made signals: each fault a recipe could produce is caught, and a
// clean sound passes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "synth/detmath.h"
#include "synth/levels.h"
#include "synth/recipe.h"
#include "synth/render.h"

namespace synth {
namespace {

// A 440 Hz tone at -6 dBFS with 10 ms raised-cosine fades: a sound that keeps every rule.
class Tone : public ::testing::Test {
 protected:
  // At 44100 Hz a 0.5 s tone has 22050 samples, with 441 of them in each fade.
  static std::vector<double> tone(double seconds) {
    const auto n = static_cast<std::size_t>(seconds * kSampleRate);
    const std::size_t fade = kSampleRate / 100;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
      double g = 0.5;
      // Distance to the nearer end, so one formula serves both fades. It is 0 for the first and
      // the last sample, which makes both exactly silent.
      const std::size_t edge = std::min(i, n - 1 - i);
      // Gain climbs from 0 at the edge, through 0.25 halfway, to 0.5 where the fade stops. M_PI
      // comes first so that the division is done in floating point.
      if (edge < fade) g *= 0.5 * (1.0 - std::cos(M_PI * edge / fade));
      x[i] = g * std::sin(2.0 * M_PI * 440.0 * i / kSampleRate);
    }
    return x;
  }
  // Nothing is clamped here, so a spoilt signal has to stay within -1 to 1. The loudest one below
  // reaches 0.75.
  static std::vector<std::int16_t> pcm(const std::vector<double>& x) {
    std::vector<std::int16_t> out;
    for (double v : x) out.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
    return out;
  }
  // One matching problem is enough, so a fault may break other rules as well without failing its
  // test.
  static bool says(const levels::Report& r, const std::string& text) {
    for (const auto& p : r.problems) {
      if (p.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(Tone, CleanSoundPasses) {
  const auto r = levels::check(pcm(tone(0.5)), Kind::Effect);
  EXPECT_TRUE(r.ok()) << r.problems.front();
  // Half of full scale is 20 * log10(0.5) = -6.02 dB. The tolerance covers rounding and samples
  // that just miss the crest of the sine.
  EXPECT_NEAR(r.peakDb, -6.02, 0.05);
  EXPECT_NEAR(r.seconds, 0.5, 1e-4);
}

struct Fault {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  Kind kind;
  double seconds;
  // Edits the finished tone in place, before it is rounded to 16 bits.
  std::function<void(std::vector<double>&)> spoil;
  const char* says;
};

// Tone is already a gtest fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class Faults : public Tone, public ::testing::WithParamInterface<Fault> {};

TEST_P(Faults, AreCaught) {
  auto x = tone(GetParam().seconds);
  GetParam().spoil(x);
  const auto r = levels::check(pcm(x), GetParam().kind, 0.0);
  // front() is only reached when the report is not ok, so a fault that slips through prints
  // "passed".
  EXPECT_TRUE(says(r, GetParam().says)) << (r.ok() ? "passed" : r.problems.front());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Faults,
    ::testing::Values(Fault{"TooLoud", Kind::Effect, 0.5,
                            [](auto& x) {
                              // The peak goes from 0.5 to 0.75, about -2.5 dBFS, just over the
                              // limit.
                              for (double& v : x) v *= 1.5;
                            },
                            "is not below -3 dBFS"},
                      Fault{"CutOffTail", Kind::Effect, 0.5,
                            [](auto& x) { x.resize(x.size() - 300); }, "does not end in silence"},
                      Fault{"NoFadeIn", Kind::Effect, 0.5,
                            [](auto& x) {
                              // Overwrites the whole fade-in with the tone at full gain. Starting
                              // 20 samples into the wave makes the very first sample about 0.475
                              // instead of 0.
                              for (std::size_t i = 0; i < 441; ++i)
                                x[i] = 0.5 * std::sin(2.0 * M_PI * 440.0 * (i + 20) / kSampleRate);
                            },
                            "in its first 1 ms"},
                      Fault{"ClickJustInsideTheEnd", Kind::Effect, 0.5,
                            [](auto& x) { x[x.size() - 5] = 0.02; }, "between samples at its end"},
                      Fault{"DcOffset", Kind::Effect, 0.5,
                            [](auto& x) {
                              // The faded ends are left alone, so the offset shows in the mean,
                              // about 0.0096, and not at the edges. Writing i + 441 avoids
                              // subtracting from an unsigned size.
                              for (std::size_t i = 441; i + 441 < x.size(); ++i) x[i] += 0.01;
                            },
                            "DC offset"},
                      Fault{"LongEffect", Kind::Effect, 1.0, [](auto&) {},
                            "an effect stays under 1 s"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tone, LoopIsCheckedWhereThePlayerRestarts) {
  // Silent at both ends, but the player comes back at 10 ms, in the middle of the tone.
  auto x = tone(2.0);
  // 10 ms is sample 441, which now lies 141 samples into the fade-in, where the gain is already
  // about 0.12. The last sample is 0, so the jump back is not smooth.
  x.insert(x.begin(), 300, 0.0);
  const auto data = pcm(x);
  // The same data passes with a restart at 0, so the failure below comes from the restart point
  // alone.
  EXPECT_TRUE(levels::check(data, Kind::Loop, 0.0).ok());
  const auto r = levels::check(data, Kind::Loop, 10.0);
  EXPECT_TRUE(says(r, "does not loop smoothly")) << (r.ok() ? "passed" : r.problems.front());
  EXPECT_TRUE(levels::check(data, Kind::Tune, 10.0).ok());  // a tune is not looped
}

struct Level {
  const char* name;
  const char* json;
  double peakDb;
};

class Normalising : public ::testing::TestWithParam<Level> {};

TEST_P(Normalising, BringsThePeakToTheRecipesLevel) {
  const Recipe r = parseRecipe(GetParam().json, "level.json");
  const auto data = render(r);
  int peak = 0;
  // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
  for (std::int16_t s : data) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_NEAR(detmath::gainToDb(peak / 32768.0), GetParam().peakDb, 0.01);
}

// The volumes 3 and 0.01 are far apart, yet both must end at the level of their kind: -4 dB for an
// effect, -6 dB for a loop. The third case shows peak_db overriding that.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Normalising,
    ::testing::Values(
        Level{"Effect",
              R"({"voices": [{"wave": "saw", "pitch": 220, "duration": 0.3, "volume": 3}]})", -4.0},
        Level{"Loop", R"({"kind": "loop", "length": 1, "voices": [{"wave": "sine", "pitch": 220,
                  "start": 0.1, "duration": 0.5, "volume": 0.01}]})",
              -6.0},
        Level{"Chosen", R"({"peak_db": -9.5, "voices": [{"wave": "noise", "duration": 0.3}]})",
              -9.5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace synth
