// Reading recipes: tunes spelled out into voices, and every kind of mistake reported with
// the file it is in.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "synth/build.h"
#include "synth/detmath.h"
#include "synth/recipe.h"
#include "synth/render.h"
#include "test_support.h"

namespace synth {
namespace {

using synth_test::TempDir;

// For tests that need no file on disk; the name only stands in for one.
Recipe parse(const std::string& json) {
  return parseRecipe(json, "test.json");
}

TEST(Tune, NotesBecomeVoicesOnTheBeat) {
  // A beat lasts 0.5 s. One pass is C4 for 1 beat, a rest for 1 and a two-note chord for 2, so the
  // second pass starts at beat 4. The bar line takes no time.
  const Recipe r = parse(R"({"tempo": 120, "tracks": [
      {"wave": "sine", "gate": 0.5, "times": 2, "notes": "C4:1 r:1 | E4+G4:2"}]})");
  const double beat = 60.0 / 120.0;
  struct Expected {
    double startBeats;
    double beats;
    const char* note;
  };
  // Rests leave no voice, and the notes of a chord share a start, so each pass gives three voices.
  const Expected expected[] = {{0, 1, "C4"}, {2, 2, "E4"}, {2, 2, "G4"},
                               {4, 1, "C4"}, {6, 2, "E4"}, {6, 2, "G4"}};
  // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
  ASSERT_EQ(r.voices.size(), std::size(expected));
  for (std::size_t i = 0; i < r.voices.size(); ++i) {
    SCOPED_TRACE(i);
    const Voice& v = r.voices[i];
    EXPECT_DOUBLE_EQ(v.start, expected[i].startBeats * beat);
    // The gate shortens the sound but not the step to the next note: C4 sounds for 1 * 0.5 * 0.5 =
    // 0.25 s, while the chord still starts on beat 2.
    EXPECT_DOUBLE_EQ(v.duration, expected[i].beats * beat * 0.5);
    ASSERT_EQ(v.pitch.size(), 1u);
    EXPECT_DOUBLE_EQ(v.pitch[0].hz, *noteToHz(expected[i].note));
  }
  // Two noise hits of one drum never share their grain.
  const Recipe drums = parse(R"({"tempo": 100, "tracks": [{"wave": "noise", "notes": "x x"}]})");
  // Both hits come from one track with the same settings, so only the seed can tell them apart.
  ASSERT_EQ(drums.voices.size(), 2u);
  EXPECT_NE(drums.voices[0].seed, drums.voices[1].seed);
}

TEST(Tune, LoopLastsExactlyItsBeats) {
  const Recipe r = parse(R"({"kind": "loop", "tempo": 90, "lead_in": 0.02,
      "tracks": [{"wave": "triangle", "notes": "C4:1 D4:1 r:2"}]})");
  // 1 + 1 + 2 beats at 90 a minute make 2.667 s. The closing rest counts towards the length, the
  // lead-in does not.
  EXPECT_DOUBLE_EQ(r.length, 4 * 60.0 / 90.0);
  // Adding 0.5 rounds to the nearest sample, here 117600. Plain truncation could lose one if the
  // product came out slightly low.
  EXPECT_EQ(mixVoices(r).size(), static_cast<std::size_t>(4 * 60.0 / 90.0 * kSampleRate + 0.5));
  // The lead-in moves the notes later inside the loop: D4 starts at 0.02 + 0.667 s.
  EXPECT_DOUBLE_EQ(r.voices[1].start, 0.02 + 60.0 / 90.0);
  EXPECT_DOUBLE_EQ(r.peakDb, -6.0);  // music sits under the effects
}

TEST(Voices, RepeatScattersSeededCopies) {
  // SEED is a placeholder and not valid JSON until withSeed swaps in a number.
  const std::string json = R"({"voices": [{"wave": "sine", "pitch": 600, "start": 0.1,
      "duration": 0.02, "repeat": {"count": 6, "every": 0.1, "jitter": 0.03,
      "pitch_spread": 3, "volume_spread": 0.5, "seed": SEED}}]})";
  // Works on a copy of the text, so each call starts again from the placeholder.
  auto withSeed = [&](const char* seed) {
    std::string text = json;
    text.replace(text.find("SEED"), 4, seed);
    return parse(text);
  };
  const Recipe a = withSeed("5");
  ASSERT_EQ(a.voices.size(), 6u);
  for (std::size_t i = 0; i < a.voices.size(); ++i) {
    SCOPED_TRACE(i);
    // Copy 3, for example, must start within 0.03 s of 0.4 s. The jitter is under half the
    // spacing, so copies cannot overtake each other. The tiny extra allows for rounding.
    EXPECT_NEAR(a.voices[i].start, 0.1 + 0.1 * i, 0.03 + 1e-12);
    // Three semitones either way from 600 Hz is about 504.5 to 713.5 Hz.
    EXPECT_GE(a.voices[i].pitch[0].hz, 600 * std::pow(2.0, -3.0 / 12) - 1e-9);
    EXPECT_LE(a.voices[i].pitch[0].hz, 600 * std::pow(2.0, 3.0 / 12) + 1e-9);
    EXPECT_GE(a.voices[i].volume, 0.5);
  }
  const Recipe again = withSeed("5");
  const Recipe other = withSeed("6");
  // The same seed must repeat every start, while another seed needs to move only one of them, so a
  // chance match in a single copy does no harm.
  bool same = true;
  bool differs = false;
  for (std::size_t i = 0; i < a.voices.size(); ++i) {
    same = same && again.voices[i].start == a.voices[i].start;
    differs = differs || other.voices[i].start != a.voices[i].start;
  }
  EXPECT_TRUE(same);
  EXPECT_TRUE(differs);
}

// Rising zero crossings per second over [from, to) seconds: the pitch of a plain sine.
double measuredHz(const std::vector<double>& x, double from, double to) {
  // The range must lie inside x and must not be empty. Counting starts one sample in because each
  // crossing compares a sample with the one before it.
  int n = 0;
  const auto a = static_cast<std::size_t>(from * kSampleRate);
  const auto b = static_cast<std::size_t>(to * kSampleRate);
  for (std::size_t i = a + 1; i < b; ++i) n += (x[i - 1] < 0.0 && x[i] >= 0.0) ? 1 : 0;
  // The count is whole, so the answer moves in steps: 4 Hz over a 0.25 s window, 5 Hz over 0.2 s.
  // That is why callers allow 10 Hz.
  return n / (to - from);
}

TEST(Voices, GlideReachesItsTargetOnTime) {
  // Held at 200 Hz, then up an octave between 0.25 s and 0.375 s, then held.
  const Recipe r = parse(R"({"voices": [{"wave": "sine", "pitch": 200, "duration": 0.6,
      "glide": {"semitones": 12, "delay": 0.25, "time": 0.125}}]})");
  const auto x = mixVoices(r);
  EXPECT_NEAR(measuredHz(x, 0.0, 0.25), 200, 10);
  // The window opens 25 ms after the glide ends, so only the held upper note is counted.
  EXPECT_NEAR(measuredHz(x, 0.4, 0.6), 400, 10);
  // The same shape spelled as a pitch curve.
  const Recipe curve = parse(R"({"voices": [{"wave": "sine", "duration": 0.6,
      "pitch": [[0, 200], [0.25, 200], [0.375, 400]]}]})");
  // Compared exactly, sample by sample: a glide that only came close to the curve would fail.
  EXPECT_EQ(mixVoices(curve), x);
}

struct BadRecipe {
  const char* name;
  const char* json;
  // Part of the expected message, mostly the path of the bad key within the recipe, such as
  // voices[0].wave.
  const char* says;
};

class BadRecipes : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(BadRecipes, AreRefusedNamingTheFileAndThePlace) {
  const TempDir dir;
  // Goes through a real file, because loadRecipe must put its path in the message.
  const auto file = dir.write("oops.json", GetParam().json);
  try {
    loadRecipe(file);
    // FAIL returns from the test without throwing, so the handler below does not see it.
    FAIL() << "accepted";
  } catch (const RecipeError& e) {
    const std::string message = e.what();
    // Searching backwards from position 0 can only match at the start, so the path must open the
    // message and not just appear in it.
    EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
  }
}

// In the loop case a beat is 0.5 s, so with a gate of 1 the D4 at beat 1 fills the time up to the
// loop's end at 1.0 s. The little it rings on, to 1.03 s, is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BadRecipes,
    ::testing::Values(
        BadRecipe{"MalformedJson", R"({"voices": [ {"wave": "sine", )", "malformed JSON"},
        BadRecipe{"NotAnObject", R"([1, 2])", "must be an object"},
        BadRecipe{"UnknownWaveform",
                  R"({"voices": [{"wave": "sawtooth", "pitch": 440, "duration": 0.1}]})",
                  "voices[0].wave: unknown waveform \"sawtooth\""},
        BadRecipe{"NegativeDuration",
                  R"({"voices": [{"wave": "sine", "pitch": 440, "duration": -0.1}]})",
                  "voices[0].duration: must be greater than 0"},
        BadRecipe{"MisspeltKey",
                  R"({"voices": [{"wave": "sine", "pitch": 440, "duration": 0.1, "volum": 1}]})",
                  "voices[0].volum: unknown key"},
        BadRecipe{"SustainAboveOne",
                  R"({"voices": [{"wave": "sine", "pitch": 440, "duration": 0.1,
                      "env": {"sustain": 1.5}}]})",
                  "voices[0].env.sustain: must be between 0 and 1"},
        BadRecipe{"NoiseWithPitch",
                  R"({"voices": [{"wave": "noise", "pitch": 440, "duration": 0.1}]})",
                  "voices[0].pitch: noise has no pitch"},
        BadRecipe{"NoPitch", R"({"voices": [{"wave": "sine", "duration": 0.1}]})",
                  "voices[0].pitch: is required"},
        BadRecipe{"NotANote", R"({"voices": [{"wave": "sine", "pitch": "H4", "duration": 1}]})",
                  "\"H4\" is not a note"},
        BadRecipe{"GlideBothWays",
                  R"({"voices": [{"wave": "sine", "pitch": 440, "duration": 0.1,
                      "glide": {"to": 220, "semitones": -12}}]})",
                  "voices[0].glide: needs exactly one of"},
        BadRecipe{"BadNoteInTune",
                  R"({"tempo": 120, "tracks": [{"wave": "sine", "notes": "C4:1 H4:1"}]})",
                  "tracks[0].notes: bad note \"H4:1\""},
        BadRecipe{"TracksWithoutTempo", R"({"tracks": [{"wave": "sine", "notes": "C4"}]})",
                  "tempo: is required"},
        BadRecipe{"LoopNoteRingsOverTheEnd",
                  R"({"kind": "loop", "tempo": 120,
                      "tracks": [{"wave": "sine", "gate": 1, "notes": "C4:1 D4:1"}]})",
                  "tracks[0] at beat 1: rings until 1.03 s, past the end"},
        BadRecipe{"Empty", R"({"about": "nothing yet"})", "nothing to play"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tool itself: a recipe that renders but breaks a level rule stops the build, and no
// sound at all is written, so the game never ships half a set.
struct RuleBreaker {
  const char* name;
  const char* json;
  const char* says;
};

class RuleBreakers : public ::testing::TestWithParam<RuleBreaker> {};

TEST_P(RuleBreakers, StopTheBuildAndWriteNothing) {
  const TempDir recipes;
  const TempDir out;
  // A sound recipe beside the bad one, so the test shows that one failure holds back the others
  // too.
  recipes.write("good.json", R"({"voices": [{"wave": "sine", "pitch": 440, "duration": 0.2}]})");
  const auto bad = recipes.write("bad.json", GetParam().json);
  // The sounds folder does not exist yet, so finding it afterwards would mean the build had begun
  // writing.
  const BuildResult result = synthesiseDirectory(recipes.path(), out.path() / "sounds");
  ASSERT_FALSE(result.ok());
  bool named = false;
  for (const std::string& e : result.errors) {
    // The path and the text must be in the same error. Checked separately, an error about another
    // recipe could supply one of them.
    named =
        named || (e.rfind(bad.string(), 0) == 0 && e.find(GetParam().says) != std::string::npos);
  }
  EXPECT_TRUE(named) << result.errors.front();
  EXPECT_FALSE(std::filesystem::exists(out.path() / "sounds"));
}

// Each recipe can be parsed and fails on its sound. A peak_db of -2 is obeyed and so lands over
// the -3 limit, a restart at 300 ms falls inside a note that lasts until 0.8 s, and a volume of 0
// leaves no peak to scale.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleBreakers,
    ::testing::Values(
        RuleBreaker{
            "TooLoud",
            R"({"peak_db": -2, "voices": [{"wave": "sine", "pitch": 440, "duration": 0.2}]})",
            "peak -2.00 dBFS is not below -3 dBFS"},
        RuleBreaker{"EffectOfASecond",
                    R"({"voices": [{"wave": "sine", "pitch": 440, "duration": 1.0}]})",
                    "an effect stays under 1 s"},
        RuleBreaker{"HardStart",
                    R"({"fade_in": 0.002, "voices": [{"wave": "sine", "pitch": 440,
                        "duration": 0.2, "env": {"attack": 0.001}}]})",
                    "in its first 1 ms"},
        RuleBreaker{"LoopRestartsInsideANote",
                    R"({"kind": "loop", "length": 1.0, "restart_ms": 300,
                        "voices": [{"wave": "sine", "pitch": 440, "duration": 0.8}]})",
                    "does not loop smoothly"},
        RuleBreaker{"Silent",
                    R"({"voices": [{"wave": "sine", "pitch": 440, "duration": 0.2, "volume": 0}]})",
                    "renders silence"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Build, WritesOneWavPerRecipe) {
  const TempDir recipes;
  const TempDir out;
  recipes.write("tap.json", R"({"voices": [{"wave": "sine", "pitch": 880, "duration": 0.05}]})");
  recipes.write("hum.json", R"({"voices": [{"wave": "triangle", "pitch": 110, "duration": 0.3}]})");
  // Only recipes count; a file of another type must be passed over without an error.
  recipes.write("notes.txt", "not a recipe");
  const BuildResult result = synthesiseDirectory(recipes.path(), out.path());
  ASSERT_TRUE(result.ok()) << result.errors.front();
  // Stops here on a wrong count, as the next lines index the list.
  ASSERT_EQ(result.sounds.size(), 2u);
  // Results come in name order: hum is first although tap was written first.
  EXPECT_EQ(result.sounds[0].symbol, "hum");
  EXPECT_EQ(result.sounds[1].symbol, "tap");
  EXPECT_TRUE(std::filesystem::exists(out.path() / "hum.wav"));
  EXPECT_TRUE(std::filesystem::exists(out.path() / "tap.wav"));
  EXPECT_FALSE(std::filesystem::exists(out.path() / "notes.wav"));

  const TempDir empty;
  // An empty folder is an error and not a build of zero sounds, so a wrong path cannot pass
  // unnoticed.
  const BuildResult none = synthesiseDirectory(empty.path(), out.path());
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.errors.front().find("holds no recipes"), std::string::npos);
}

}  // namespace
}  // namespace synth
