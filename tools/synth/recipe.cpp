/*
 * Turns the JSON text of a recipe into a flat list of voices with absolute times in seconds, plus
 * the length, fades and level of the whole sound. parseRecipe() drives it: the general settings
 * come first, then readVoices() and readTracks() append to the same list, both using
 * readInstrument() for the keys they share. Only when the voices are known is the length settled
 * and checked against the last one to fall silent. Each JSON object is read through a Fields,
 * which remembers the keys taken, so finish() has to come after the last take. The first mistake
 * ends the reading with a RecipeError that names the file and, where there is one, the place.
 */
#include "synth/recipe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "synth/detmath.h"

namespace synth {

namespace {

using nlohmann::json;

// Default stream formatting keeps six significant digits and drops trailing zeros, so 60.0 prints
// as 60; good for messages, not for storing values.
std::string show(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The position in the recipe ("tracks[1].env.attack") goes into every message, so a typo
// in a recipe is found without reading the synthesiser's code.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}
  // It never returns, which is why callers use a value straight after the test that would have
  // failed. An empty path stands for the recipe as a whole and is left out of the message.
  [[noreturn]] void fail(const std::string& path, const std::string& message) const {
    throw RecipeError(file_ + ": " + (path.empty() ? std::string() : path + ": ") + message);
  }

 private:
  std::string file_;
};

// An object whose keys are taken one by one; a key nobody took is a typo and an error.
class Fields {
 public:
  Fields(const Reader& reader, const json& object, std::string path)
      : reader_(reader), object_(object), path_(std::move(path)) {
    // The references are set before this check runs. Both the reader and the JSON must outlive
    // this object, since neither is copied.
    if (!object_.is_object()) reader_.fail(path_, "must be an object { ... }");
  }

  const Reader& reader() const { return reader_; }
  std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

  // Returns a pointer into the JSON, or null when the key is absent. A key written with the value
  // null gives a real pointer, so it meets the type check of the caller instead of counting as
  // absent.
  const json* take(const std::string& key) {
    const auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    // Recording the key here, before its value is checked, is what lets finish() tell used keys
    // from typos.
    taken_.insert(key);
    return &*it;
  }

  // An absent key gives nothing, while a present but wrong value throws, so a fallback can never
  // hide a bad number.
  std::optional<double> number(const std::string& key, double lo, double hi,
                               bool loExclusive = false) {
    const json* value = take(key);
    if (value == nullptr) return std::nullopt;
    return checkedNumber(*value, at(key), lo, hi, loExclusive);
  }

  // The type of the fourth argument picks the overload. number("time", 0.0, kMaxSeconds, true) is
  // a range without its lower end; number("delay", 0.0, 0.0, kMaxSeconds) is a fallback of 0 with
  // a range of 0 to 60. The fallback itself is not checked against the range.
  double number(const std::string& key, double fallback, double lo, double hi,
                bool loExclusive = false) {
    return number(key, lo, hi, loExclusive).value_or(fallback);
  }

  double requiredNumber(const std::string& key, double lo, double hi, bool loExclusive = false) {
    const auto value = number(key, lo, hi, loExclusive);
    if (!value) reader_.fail(at(key), "is required");
    return *value;
  }

  double checkedNumber(const json& value, const std::string& path, double lo, double hi,
                       bool loExclusive) const {
    if (!value.is_number()) reader_.fail(path, "must be a number");
    const double v = value.get<double>();
    // With an exclusive lower end the bound itself is refused, so a duration of 0 fails here; the
    // inclusive test below would let it through.
    if (loExclusive && !(v > lo)) {
      reader_.fail(path, "must be greater than " + show(lo) + " (got " + show(v) + ")");
    }
    if (v < lo || v > hi) {
      reader_.fail(path,
                   "must be between " + show(lo) + " and " + show(hi) + " (got " + show(v) + ")");
    }
    return v;
  }

  std::optional<std::string> text(const std::string& key) {
    const json* value = take(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) reader_.fail(at(key), "must be a text in quotes");
    return value->get<std::string>();
  }

  std::optional<std::uint64_t> count(const std::string& key, std::uint64_t lo, std::uint64_t hi) {
    const json* value = take(key);
    if (value == nullptr) return std::nullopt;
    // A number written with a decimal point, such as 3.0, is not an integer to the JSON library
    // and is refused. The sign is tested before the conversion to unsigned, where -1 would become
    // a huge count.
    if (!value->is_number_integer() || (value->is_number_integer() && value->get<double>() < 0)) {
      reader_.fail(at(key), "must be a whole number, 0 or more");
    }
    const auto v = value->get<std::uint64_t>();
    if (v < lo || v > hi) {
      reader_.fail(at(key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi) +
                                " (got " + std::to_string(v) + ")");
    }
    return v;
  }

  // Call this once every key the object may hold has been taken; a key taken later would be
  // reported as unknown.
  void finish() const {
    for (const auto& item : object_.items()) {
      if (taken_.count(item.key()) == 0) reader_.fail(at(item.key()), "unknown key");
    }
  }

 private:
  const Reader& reader_;
  const json& object_;
  std::string path_;
  std::set<std::string> taken_;
};

constexpr double kMinPitch = 20.0;
constexpr double kMaxPitch = 16000.0;
constexpr double kMaxSeconds = 60.0;

double pitchValue(const Reader& reader, const json& value, const std::string& path) {
  if (value.is_number()) {
    const double hz = value.get<double>();
    if (hz < kMinPitch || hz > kMaxPitch) {
      reader.fail(path, "pitch must be between 20 and 16000 Hz (got " + show(hz) + ")");
    }
    return hz;
  }
  if (value.is_string()) {
    if (const auto hz = noteToHz(value.get<std::string>())) return *hz;
    reader.fail(path, "\"" + value.get<std::string>() + "\" is not a note (like \"A4\", \"C#5\")");
  }
  reader.fail(path, "must be a pitch: Hz or a note name like \"A4\"");
}

// What the recipe says about a glide, kept until contourFor() can combine it with the pitch and
// length of a note. After readGlide() a present glide has either toHz or semitones, not both.
struct GlideSettings {
  bool present = false;
  std::optional<double> toHz;
  std::optional<double> semitones;
  // Empty means as long as the note, which is not known while the instrument is being read.
  std::optional<double> time;
  double delay = 0.0;
  bool linear = false;
};

// The defaults leave a voice single: a count of 1 is the voice itself. Jitter is in seconds and
// pitchSpread in semitones, both to either side; volumeSpread is a fraction that only makes copies
// quieter.
struct RepeatSettings {
  std::uint64_t count = 1;
  double every = 0.0;
  double jitter = 0.0;
  double pitchSpread = 0.0;
  double volumeSpread = 0.0;
  std::uint64_t seed = 1;
};

// What a voice or a track says about its sound, before notes and times are known.
struct Instrument {
  Voice voice;
  // The single pitch of a voice, or what "x" plays in a track; empty when the recipe gives a curve
  // or no pitch.
  std::optional<double> pitchHz;
  std::vector<PitchPoint> contour;  // an explicit pitch curve
  GlideSettings glide;
  bool seedGiven = false;
};

GlideSettings readGlide(Fields& parent) {
  GlideSettings glide;
  const json* value = parent.take("glide");
  if (value == nullptr) return glide;
  Fields f(parent.reader(), *value, parent.at("glide"));
  glide.present = true;
  if (const json* to = f.take("to")) glide.toHz = pitchValue(f.reader(), *to, f.at("to"));
  glide.semitones = f.number("semitones", -48.0, 48.0);
  // The two flags are equal when both keys are given or both are absent, and either case leaves
  // the target unclear.
  if (glide.toHz.has_value() == glide.semitones.has_value()) {
    f.reader().fail(parent.at("glide"), "needs exactly one of \"to\" and \"semitones\"");
  }
  glide.time = f.number("time", 0.0, kMaxSeconds, true);
  glide.delay = f.number("delay", 0.0, 0.0, kMaxSeconds);
  if (const auto curve = f.text("curve")) {
    if (*curve != "exp" && *curve != "linear") {
      f.reader().fail(f.at("curve"), "must be \"exp\" (musical steps) or \"linear\" (Hz)");
    }
    glide.linear = *curve == "linear";
  }
  f.finish();
  return glide;
}

std::vector<Filter> readFilters(Fields& parent) {
  std::vector<Filter> filters;
  const json* value = parent.take("filter");
  if (value == nullptr) return filters;
  // A lone object and a list are both accepted. The list adds an index to the path, as in
  // "filter[1]", and an empty list means no filters. The order of the recipe is kept.
  const bool many = value->is_array();
  const std::size_t n = many ? value->size() : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string path =
        many ? parent.at("filter") + "[" + std::to_string(i) + "]" : parent.at("filter");
    Fields f(parent.reader(), many ? (*value)[i] : *value, path);
    Filter filter;
    const auto type = f.text("type");
    if (!type) f.reader().fail(f.at("type"), "is required (lowpass, highpass, bandpass)");
    if (*type == "lowpass") {
      filter.type = FilterType::LowPass;
    } else if (*type == "highpass") {
      filter.type = FilterType::HighPass;
    } else if (*type == "bandpass") {
      filter.type = FilterType::BandPass;
    } else {
      f.reader().fail(f.at("type"),
                      "unknown filter \"" + *type + "\" (lowpass, highpass, bandpass)");
    }
    filter.cutoff = f.requiredNumber("cutoff", 10.0, 20000.0);
    // Without "to" the sweep ends where it began, so the cutoff stays still.
    filter.cutoffEnd = f.number("to", filter.cutoff, 10.0, 20000.0);
    filter.time = f.number("time", 0.0, 0.0, kMaxSeconds);
    if (filter.type == FilterType::BandPass) {
      filter.q = f.number("q", 2.0, 0.3, 50.0);
    } else if (f.take("q") != nullptr) {
      f.reader().fail(f.at("q"), "only a bandpass has a q");
    }
    f.finish();
    filters.push_back(filter);
  }
  return filters;
}

EnvelopeShape readEnvelope(Fields& parent) {
  // The values in the struct serve as the defaults, so a recipe may name just the stages it wants
  // to change.
  EnvelopeShape env;
  const json* value = parent.take("env");
  if (value == nullptr) return env;
  Fields f(parent.reader(), *value, parent.at("env"));
  // An attack under a millisecond would be a click, whatever the wave.
  env.attack = f.number("attack", env.attack, 0.001, kMaxSeconds);
  env.decay = f.number("decay", env.decay, 0.0, kMaxSeconds);
  env.sustain = f.number("sustain", env.sustain, 0.0, 1.0);
  env.release = f.number("release", env.release, 0.001, kMaxSeconds);
  f.finish();
  return env;
}

// Takes the keys that voices and tracks have in common and leaves f open: the caller still takes
// its own keys and then calls finish(). The result is a template, with start, duration and the
// final pitch still to be filled in.
Instrument readInstrument(Fields& f, std::uint64_t defaultSeed) {
  Instrument ins;
  Voice& v = ins.voice;
  const auto waveName = f.text("wave");
  if (!waveName) f.reader().fail(f.at("wave"), "is required");
  const auto wave = waveFromName(*waveName);
  if (!wave) {
    f.reader().fail(f.at("wave"), "unknown waveform \"" + *waveName +
                                      "\" (sine, triangle, square, pulse, saw, noise)");
  }
  v.wave = *wave;
  if (v.wave == Wave::Noise) {
    // Runs before the pitch, glide and vibrato blocks below, which therefore find nothing to read
    // for noise.
    for (const char* key : {"pitch", "glide", "vibrato"}) {
      if (f.take(key) != nullptr) f.reader().fail(f.at(key), "noise has no pitch");
    }
  }

  if (const json* pitch = f.take("pitch")) {
    if (pitch->is_array()) {
      for (std::size_t i = 0; i < pitch->size(); ++i) {
        const std::string path = f.at("pitch") + "[" + std::to_string(i) + "]";
        const json& point = (*pitch)[i];
        if (!point.is_array() || point.size() != 2) {
          f.reader().fail(path, "must be a pair [seconds, pitch]");
        }
        const double t = f.checkedNumber(point[0], path, 0.0, kMaxSeconds, false);
        // Two points may share a time; only a step backwards is refused.
        if (!ins.contour.empty() && t < ins.contour.back().time) {
          f.reader().fail(path, "pitch points must be in time order");
        }
        ins.contour.push_back({t, pitchValue(f.reader(), point[1], path)});
      }
      if (ins.contour.empty()) f.reader().fail(f.at("pitch"), "needs at least one point");
    } else {
      ins.pitchHz = pitchValue(f.reader(), *pitch, f.at("pitch"));
    }
  }
  ins.glide = readGlide(f);
  // A curve and a glide would both decide the path of the pitch, so only one may be given.
  if (ins.glide.present && !ins.contour.empty()) {
    f.reader().fail(f.at("glide"), "a pitch curve already says where the pitch goes");
  }
  v.linearGlide = ins.glide.linear;

  if (const json* vib = f.take("vibrato")) {
    Fields vf(f.reader(), *vib, f.at("vibrato"));
    v.vibrato.rate = vf.requiredNumber("rate", 0.0, 30.0, true);
    v.vibrato.depth = vf.requiredNumber("depth", 0.0, 12.0);
    v.vibrato.delay = vf.number("delay", 0.0, 0.0, kMaxSeconds);
    vf.finish();
  }
  if (const auto width = f.number("width", 0.05, 0.95)) {
    if (v.wave != Wave::Square) f.reader().fail(f.at("width"), "only a square wave has a width");
    v.width = *width;
  }
  if (const json* fm = f.take("fm")) {
    if (v.wave != Wave::Sine) f.reader().fail(f.at("fm"), "only a sine takes fm");
    Fields ff(f.reader(), *fm, f.at("fm"));
    v.fm.ratio = ff.requiredNumber("ratio", 0.0, 20.0, true);
    v.fm.index = ff.requiredNumber("index", 0.0, 20.0);
    ff.finish();
  }
  v.env = readEnvelope(f);
  v.volume = f.number("volume", 1.0, 0.0, 10.0);
  v.filters = readFilters(f);
  // The full unsigned range is allowed, 0 included. The default comes from the position in the
  // list, so moving an entry without a seed of its own changes its seed.
  if (const auto seed = f.count("seed", 0, UINT64_MAX)) {
    v.seed = *seed;
    ins.seedGiven = true;
  } else {
    v.seed = defaultSeed;
  }
  return ins;
}

// Builds the pitch curve of one note, with times counted from the start of the note. A base of 440
// Hz with semitones 12, delay 0.1 and no time, on a note of 0.5 s, gives 440 at 0, 440 at 0.1 and
// 880 at 0.6.
std::vector<PitchPoint> contourFor(const Instrument& ins, double baseHz, double noteSeconds) {
  std::vector<PitchPoint> points{{0.0, baseHz}};
  const GlideSettings& g = ins.glide;
  if (!g.present) return points;
  const double target = g.toHz ? *g.toHz : baseHz * detmath::exp2(*g.semitones / 12.0);
  const double time = g.time.value_or(noteSeconds);
  // This second point at the base pitch holds the note level during the delay; without it the bend
  // would begin at once.
  if (g.delay > 0.0) points.push_back({g.delay, baseHz});
  points.push_back({g.delay + time, target});
  return points;
}

// The moment a voice falls silent, release included: start 0.2, duration 0.5 and release 0.03 give
// 0.73 s.
double voiceEnd(const Voice& v) {
  return v.start + Envelope(v.env, v.duration).length();
}

void readVoices(const Reader& reader, const json& list, std::vector<Voice>& out) {
  if (!list.is_array()) reader.fail("voices", "must be a list [ ... ]");
  for (std::size_t i = 0; i < list.size(); ++i) {
    Fields f(reader, list[i], "voices[" + std::to_string(i) + "]");
    // Voice defaults count up from 1000 and track defaults are multiples of 100000, which keeps
    // neighbouring entries on different seeds.
    Instrument ins = readInstrument(f, 1000 + i);
    Voice& v = ins.voice;
    v.origin = "voices[" + std::to_string(i) + "]";
    v.start = f.number("start", 0.0, 0.0, kMaxSeconds);
    v.duration = f.requiredNumber("duration", 0.0, kMaxSeconds, true);
    if (!ins.contour.empty()) {
      v.pitch = ins.contour;
    } else if (ins.pitchHz) {
      v.pitch = contourFor(ins, *ins.pitchHz, v.duration);
    } else if (v.wave != Wave::Noise) {
      // Noise passes without a pitch and keeps an empty curve, so the pitch loop for copies has
      // nothing to change.
      reader.fail(f.at("pitch"), "is required for this wave");
    }

    RepeatSettings rep;
    if (const json* r = f.take("repeat")) {
      Fields rf(reader, *r, f.at("repeat"));
      rep.count = rf.count("count", 1, 200).value_or(1);
      rep.every = rf.number("every", 0.0, 0.0, kMaxSeconds);
      rep.jitter = rf.number("jitter", 0.0, 0.0, kMaxSeconds);
      rep.pitchSpread = rf.number("pitch_spread", 0.0, 0.0, 24.0);
      rep.volumeSpread = rf.number("volume_spread", 0.0, 0.0, 1.0);
      rep.seed = rf.count("seed", 0, UINT64_MAX).value_or(i + 1);
      rf.finish();
    }
    // This has to stay below the repeat block, or "repeat" would be refused as an unknown key.
    f.finish();

    // Copies scattered by a seeded generator: bubbles, raindrops, a crowd of knocks.
    Rng rng(rep.seed);
    for (std::uint64_t c = 0; c < rep.count; ++c) {
      Voice copy = v;
      // The first copy is the voice exactly as written; only later ones are scattered.
      if (c > 0) {
        // Jitter is added to the even grid, not to the copy before, so it does not build up. With
        // start 0.1, every 0.2 and jitter 0.05, the second copy falls between 0.25 and 0.35 s. The
        // maximum keeps a copy from starting before the sound does.
        copy.start = std::max(
            0.0, v.start + static_cast<double>(c) * rep.every + rep.jitter * rng.bipolar());
        // The generator is called in a fixed order, for start, pitch and volume, even when a
        // spread is 0. Changing one spread thus leaves the other draws alone, while a new or moved
        // call would alter existing sounds. A spread of 12 gives a factor from 0.5 to just under
        // 2.
        const double shift = detmath::exp2(rep.pitchSpread * rng.bipolar() / 12.0);
        // A shifted pitch is held to the limits for written pitches instead of failing, since the
        // recipe does not show what the draw will be.
        for (PitchPoint& p : copy.pitch) p.hz = std::clamp(p.hz * shift, kMinPitch, kMaxPitch);
        copy.volume *= 1.0 - rep.volumeSpread * rng.uniform();
        // Gives each copy a seed of its own; unsigned overflow wraps, which is well defined.
        copy.seed = v.seed * 7919 + c;
        copy.origin = v.origin + " copy " + std::to_string(c + 1);
      }
      out.push_back(copy);
    }
  }
}

// One token of a tune: "C5:1", "r:0.5", "C4+E4+G4:2", "x:1/2" (the track's own pitch).
struct NoteToken {
  std::vector<double> hz;  // empty for a rest
  double beats = 1.0;
};

// Reads "2", "0.5" or "1/2" as a positive number of beats, and returns nothing for other text.
// stod stops at the first character it cannot use, so comparing used with the full size is what
// refuses "1x" or "1/2/4".
std::optional<double> parseBeats(const std::string& text) {
  const auto slash = text.find('/');
  try {
    std::size_t used = 0;
    if (slash == std::string::npos) {
      const double v = std::stod(text, &used);
      return used == text.size() && v > 0.0 ? std::optional<double>(v) : std::nullopt;
    }
    const std::string num = text.substr(0, slash);
    const std::string den = text.substr(slash + 1);
    const double n = std::stod(num, &used);
    if (used != num.size()) return std::nullopt;
    const double d = std::stod(den, &used);
    if (used != den.size() || !(n > 0.0) || !(d > 0.0)) return std::nullopt;
    return n / d;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<NoteToken> parseNotes(const Reader& reader, const std::string& text,
                                  const std::string& path, std::optional<double> trackHz,
                                  bool noise) {
  std::vector<NoteToken> notes;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token == "|") continue;  // bar lines, for the reader of the recipe
    NoteToken note;
    const auto colon = token.find(':');
    // Without a colon this takes the whole token, and the note keeps its default of one beat.
    const std::string pitches = token.substr(0, colon);
    if (colon != std::string::npos) {
      const auto beats = parseBeats(token.substr(colon + 1));
      if (!beats) reader.fail(path, "bad length in note \"" + token + "\"");
      note.beats = *beats;
    }
    // Only a lone "r" is a rest. It leaves hz empty, so it makes no voice but still moves the tune
    // on.
    if (pitches != "r") {
      std::size_t from = 0;
      // The equal sign lets "C4+" run once more with an empty name, which fails as a bad note
      // instead of passing unnoticed.
      while (from <= pitches.size()) {
        const auto plus = pitches.find('+', from);
        const std::string name =
            pitches.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        if (name == "x") {
          if (!trackHz) reader.fail(path, "\"x\" plays the track's pitch, but it has none");
          note.hz.push_back(*trackHz);
        } else if (noise) {
          reader.fail(path, "a noise track plays only x and r (got \"" + token + "\")");
        } else if (const auto hz = noteToHz(name)) {
          note.hz.push_back(*hz);
        } else {
          reader.fail(path, "bad note \"" + token + "\" (like C5:1, C4+E4:2, r:1/2)");
        }
        if (plus == std::string::npos) break;
        from = plus + 1;
      }
    }
    notes.push_back(note);
  }
  return notes;
}

// Spells each track out into voices; returns the tune's length in beats.
double readTracks(const Reader& reader, const json& list, double tempo, double leadIn,
                  std::vector<Voice>& out) {
  if (!list.is_array()) reader.fail("tracks", "must be a list [ ... ]");
  // At 120 beats per minute a beat is 0.5 s.
  const double beatSeconds = 60.0 / tempo;
  double longest = 0.0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string path = "tracks[" + std::to_string(i) + "]";
    Fields f(reader, list[i], path);
    const Instrument ins = readInstrument(f, 100000 * (i + 1));
    if (!ins.contour.empty()) {
      reader.fail(f.at("pitch"), "a track's notes give its pitch; use a glide to bend them");
    }
    const double gate = f.number("gate", 0.9, 0.05, 1.0);
    const std::uint64_t times = f.count("times", 1, 64).value_or(1);
    const json* notesJson = f.take("notes");
    if (notesJson == nullptr) reader.fail(f.at("notes"), "is required");
    std::string text;
    if (notesJson->is_string()) {
      text = notesJson->get<std::string>();
    } else if (notesJson->is_array()) {
      for (const json& line : *notesJson) {
        if (!line.is_string()) reader.fail(f.at("notes"), "must be texts of notes");
        // The space keeps the last note of one line apart from the first of the next.
        text += line.get<std::string>() + " ";
      }
    } else {
      reader.fail(f.at("notes"), "must be a text of notes or a list of them");
    }
    f.finish();
    // A noise drum has no pitch: its hits are all "x".
    const bool noise = ins.voice.wave == Wave::Noise;
    // The 0.0 for noise is only there to let "x" through: it gives the hit one entry in hz, and
    // thus one voice, and is not used as a pitch.
    const auto notes = parseNotes(reader, text, f.at("notes"),
                                  noise ? std::optional<double>(0.0) : ins.pitchHz, noise);
    if (notes.empty()) reader.fail(f.at("notes"), "has no notes");

    double beat = 0.0;
    // Counts voices across chords and across the rounds of "times", so a repeated bar does not
    // reuse the seeds of the round before.
    std::uint64_t n = 0;
    for (std::uint64_t t = 0; t < times; ++t) {
      for (const NoteToken& note : notes) {
        for (double hz : note.hz) {
          Voice v = ins.voice;
          v.start = leadIn + beat * beatSeconds;
          // The gate shortens the sounding part, not the rhythm: one beat at 120 with a gate of
          // 0.9 sounds for 0.45 s, and the next note still comes after 0.5 s.
          v.duration = note.beats * beatSeconds * gate;
          if (v.wave != Wave::Noise) v.pitch = contourFor(ins, hz, v.duration);
          // Every hit of a noise drum gets its own grain, yet the same on every build.
          v.seed = ins.voice.seed * 7919 + n++;
          v.origin = path + " at beat " + show(beat);
          out.push_back(v);
        }
        // The beat moves on after the whole chord, so its notes start together. It is counted from
        // 0 and leaves out the lead-in.
        beat += note.beats;
      }
    }
    // Tracks run side by side, so the longest one sets the length; a shorter one just ends early.
    longest = std::max(longest, beat);
  }
  return longest;
}

}  // namespace

Recipe parseRecipe(const std::string& jsonText, const std::filesystem::path& file) {
  const Reader reader(file.string());
  json root;
  try {
    root = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    // Turns the error of the JSON library into a RecipeError, so that bad syntax is reported with
    // the file name like other mistakes.
    reader.fail("", std::string("malformed JSON: ") + e.what());
  }
  Recipe recipe;
  recipe.file = file;
  recipe.symbol = file.stem().string();
  Fields f(reader, root, "");
  // The text is not used, but the key has to be taken or finish() would refuse it. It must still
  // be a string.
  f.text("about");  // what the sound is for, in words

  // The kind is read first because the default peak and the restart_ms rule below depend on it.
  if (const auto kind = f.text("kind")) {
    if (*kind == "effect") {
      recipe.kind = Kind::Effect;
    } else if (*kind == "loop") {
      recipe.kind = Kind::Loop;
    } else if (*kind == "tune") {
      recipe.kind = Kind::Tune;
    } else {
      reader.fail("kind", "must be \"effect\", \"loop\" or \"tune\" (got \"" + *kind + "\")");
    }
  }
  // Music sits under the effects, so a chime is never drowned by the tune.
  recipe.peakDb = f.number("peak_db", recipe.kind == Kind::Effect ? -4.0 : -6.0, -40.0, 0.0);
  recipe.fadeIn = f.number("fade_in", recipe.fadeIn, 0.002, 2.0);
  recipe.fadeOut = f.number("fade_out", recipe.fadeOut, 0.002, 2.0);
  if (const auto restart = f.number("restart_ms", 0.0, 1000.0)) {
    if (recipe.kind != Kind::Loop) reader.fail("restart_ms", "only a loop restarts");
    recipe.restartMs = *restart;
  }
  const auto tempo = f.number("tempo", 30.0, 300.0);
  const double leadIn = f.number("lead_in", 0.0, 0.0, 10.0);
  const auto length = f.number("length", 0.0, kMaxSeconds, true);
  const auto lengthBeats = f.number("length_beats", 0.0, 1000.0, true);

  // Voices and tracks may be mixed in one recipe. The lead-in moves the tracks only; a voice
  // starts where it says.
  if (const json* voices = f.take("voices")) readVoices(reader, *voices, recipe.voices);
  double beats = 0.0;
  if (const json* tracks = f.take("tracks")) {
    if (!tempo) reader.fail("tempo", "is required for tracks (beats per minute)");
    beats = readTracks(reader, *tracks, *tempo, leadIn, recipe.voices);
  }
  f.finish();
  // A tune made only of rests also ends here, because rests add no voices.
  if (recipe.voices.empty()) reader.fail("", "has no voices and no tracks: nothing to play");

  if (lengthBeats) {
    if (!tempo) reader.fail("length_beats", "needs a tempo");
    if (length) reader.fail("length_beats", "give either length or length_beats");
    // A longer length is fine and leaves silence after the last note; a shorter one would cut the
    // tracks off.
    if (*lengthBeats < beats) {
      reader.fail("length_beats", "is shorter than the tracks (" + show(beats) + " beats)");
    }
    beats = *lengthBeats;
  }

  double end = 0.0;
  std::size_t last = 0;
  for (std::size_t i = 0; i < recipe.voices.size(); ++i) {
    // Finds the voice that rings longest, so the message below can point at it; on a tie the first
    // one is named.
    if (voiceEnd(recipe.voices[i]) > end) {
      end = voiceEnd(recipe.voices[i]);
      last = i;
    }
  }
  // The order of choice is length, then length_beats, then the beats of the tracks for a loop.
  // Other sounds follow their last voice. 16 beats at 120 make 8 s.
  std::optional<double> fixed = length;
  if (!fixed && lengthBeats) fixed = beats * 60.0 / *tempo;
  // A loop is exactly its bars long, or its beat would stumble at every turn.
  if (!fixed && recipe.kind == Kind::Loop) {
    // Beats above zero can only come from tracks, or from length_beats handled above, and both
    // insist on a tempo; so the tempo is there to be used below.
    if (beats <= 0.0) reader.fail("length", "a loop needs a length or tracks");
    fixed = beats * 60.0 / *tempo;
  }
  if (fixed) {
    // The release must fit too. With the default release of 0.03 s, a last beat at 120 and a gate
    // of 0.9 ends after 0.48 of its 0.5 s, but a gate of 1.0 needs 0.53 s and fails. The small
    // allowance absorbs rounding in the sums.
    if (end > *fixed + 1e-9) {
      reader.fail(recipe.voices[last].origin, "rings until " + show(voiceEnd(recipe.voices[last])) +
                                                  " s, past the end of the sound (" + show(*fixed) +
                                                  " s); shorten it or end on a rest");
    }
    recipe.length = *fixed;
  } else {
    recipe.length = end + 0.005;  // a breath of silence for the fade-out to land in
  }
  // Catches sums the single ranges let through, such as 1000 beats at a tempo of 30, which would
  // be 2000 s.
  if (recipe.length > kMaxSeconds) reader.fail("", "is longer than " + show(kMaxSeconds) + " s");
  // Fades that overlapped would leave no part of the sound at its full level.
  if (recipe.fadeIn + recipe.fadeOut > recipe.length) {
    reader.fail("", "the fades are longer than the sound");
  }
  if (recipe.restartMs / 1000.0 >= recipe.length) reader.fail("restart_ms", "is past the end");
  return recipe;
}

// Reads the bytes as they are and hands them to parseRecipe(). An empty file gives empty text,
// which is then reported as malformed JSON.
Recipe loadRecipe(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RecipeError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return parseRecipe(text.str(), file);
}

}  // namespace synth
