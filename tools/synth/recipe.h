#pragma once

// A sound recipe, as read from assets/sounds/<symbol>.json (the format is described in
// assets/sounds/README.md). Tunes are spelled out into plain voices while reading, so the
// renderer only ever sees voices.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "synth/dsp.h"

namespace synth {

// Everything wrong with a recipe is reported as one of these, naming the file first.
class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Kind { Effect, Loop, Tune };

struct PitchPoint {
  double time;  // s from the voice's start
  double hz;
};

struct Vibrato {
  double rate = 0.0;   // Hz
  double depth = 0.0;  // semitones, either way
  double delay = 0.0;  // s before it starts
};

// Phase modulation by a sine at ratio * pitch, its depth following the voice's envelope:
// bright at the strike, mellow as it fades, as a bell or a plucked string does.
struct Fm {
  double ratio = 1.0;
  double index = 0.0;
};

enum class FilterType { LowPass, HighPass, BandPass };

struct Filter {
  FilterType type = FilterType::LowPass;
  double cutoff = 1000.0;     // Hz (centre of a band pass)
  double cutoffEnd = 1000.0;  // Hz, reached after `time` along an exponential sweep
  double time = 0.0;          // s; 0 sweeps over the whole voice
  double q = 0.707;           // band pass only
};

struct Voice {
  Wave wave = Wave::Sine;
  double start = 0.0;             // s
  double duration = 0.0;          // s the gate is held; the release comes after
  std::vector<PitchPoint> pitch;  // empty for noise; held after the last point
  bool linearGlide = false;       // glide in Hz rather than in musical steps
  Vibrato vibrato;
  double width = 0.5;
  Fm fm;
  EnvelopeShape env;
  double volume = 1.0;
  std::vector<Filter> filters;
  std::uint64_t seed = 1;
  std::string origin;  // where in the recipe it comes from, for messages
};

struct Recipe {
  std::string symbol;
  std::filesystem::path file;
  Kind kind = Kind::Effect;
  double peakDb = -4.0;
  double fadeIn = 0.010;   // s
  double fadeOut = 0.010;  // s
  double length = 0.0;     // s of the whole sound
  double restartMs = 0.0;  // loops: where the player jumps back to
  std::vector<Voice> voices;
};

// Throws RecipeError for malformed JSON, unknown keys or values out of range.
Recipe parseRecipe(const std::string& jsonText, const std::filesystem::path& file);
Recipe loadRecipe(const std::filesystem::path& file);

}  // namespace synth
