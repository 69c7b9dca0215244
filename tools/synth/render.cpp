/*
 * Turns a recipe into samples in two stages. Voices are added one after another into a shared
 * buffer of doubles, each sample passing from pitch curve and vibrato through oscillator and
 * filters to envelope and volume. Curves, oscillators and filters are built afresh for each voice
 * and stepped forward in time. The finished mix is then treated as a whole, since its gain depends
 * on the loudest sample.
 */
#include "synth/render.h"

#include <algorithm>
#include <cmath>

#include "synth/detmath.h"

namespace synth {

namespace {

// Rounds to the nearest sample: 0.010 s at 44100 Hz gives 441.
std::size_t toSamples(double seconds) {
  return static_cast<std::size_t>(std::floor(seconds * kSampleRate + 0.5));
}

// The pitch along a voice's curve; each step glides in musical steps unless asked for Hz.
class PitchCurve {
 public:
  PitchCurve(const std::vector<PitchPoint>& points, bool linear)
      : points_(points), linear_(linear) {
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
      logRatios_.push_back(detmath::log2(points_[i + 1].hz / points_[i].hz));
    }
  }

  // Calls must come with t never decreasing, because next_ only moves forward. Before the first
  // point and after the last one the pitch is held.
  double at(double t) {
    if (points_.empty()) return 0.0;
    while (next_ < points_.size() && points_[next_].time <= t) ++next_;
    if (next_ == 0) return points_.front().hz;
    if (next_ == points_.size()) return points_.back().hz;
    const PitchPoint& a = points_[next_ - 1];
    const PitchPoint& b = points_[next_];
    const double x = (t - a.time) / (b.time - a.time);
    if (linear_) return a.hz + (b.hz - a.hz) * x;
    // From 440 to 880 Hz the log ratio is 1, so halfway gives 440 * 2^0.5, about 622 Hz, where the
    // linear glide gives 660.
    return a.hz * detmath::exp2(logRatios_[next_ - 1] * x);
  }

 private:
  // Held by reference, so the voice's points must outlive the curve.
  const std::vector<PitchPoint>& points_;
  bool linear_;
  std::vector<double> logRatios_;
  std::size_t next_ = 0;
};

class FilterStage {
 public:
  FilterStage(const Filter& filter, double voiceSeconds)
      : filter_(filter),
        onePole_(filter.type == FilterType::HighPass),
        sweepSeconds_(filter.time > 0.0 ? filter.time : voiceSeconds),
        logRatio_(detmath::log2(filter.cutoffEnd / filter.cutoff)),
        sweeping_(filter.cutoffEnd != filter.cutoff) {
    tune(filter.cutoff);
  }

  double process(double x, double t) {
    if (sweeping_) {
      // Capped at 1, so the cutoff stays at cutoffEnd once the sweep is over.
      const double along = std::min(t / sweepSeconds_, 1.0);
      tune(filter_.cutoff * detmath::exp2(logRatio_ * along));
    }
    return filter_.type == FilterType::BandPass ? bandPass_.process(x) : onePole_.process(x);
  }

 private:
  void tune(double hz) {
    if (filter_.type == FilterType::BandPass) {
      bandPass_.set(hz, filter_.q);
    } else {
      onePole_.setCutoff(hz);
    }
  }

  Filter filter_;
  OnePole onePole_;
  BandPass bandPass_;
  double sweepSeconds_;
  double logRatio_;
  bool sweeping_;
};

void addVoice(const Voice& v, std::vector<double>& mix) {
  const Envelope env(v.env, v.duration);
  const std::size_t first = toSamples(v.start);
  const std::size_t count = toSamples(env.length());
  Oscillator osc(v.wave, v.width, v.seed);
  Oscillator modulator(Wave::Sine, 0.5, 0);
  PitchCurve pitch(v.pitch, v.linearGlide);
  std::vector<FilterStage> filters;
  for (const Filter& f : v.filters) filters.emplace_back(f, env.length());
  const bool fm = v.wave == Wave::Sine && v.fm.index > 0.0;

  // Whatever runs past the end of the mix is cut off, release included.
  for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double level = env.at(t);
    double hz = pitch.at(t);
    if (v.vibrato.rate > 0.0 && t >= v.vibrato.delay) {
      const double wobble = detmath::sin2pi(v.vibrato.rate * (t - v.vibrato.delay));
      // Twelve semitones double the pitch: a depth of 0.5 swings it by a factor of up to
      // 2^(0.5/12), about 1.029.
      hz *= detmath::exp2(v.vibrato.depth / 12.0 * wobble);
    }
    double x = 0.0;
    if (fm) {
      const double bend = v.fm.index * level * modulator.next(hz * v.fm.ratio);
      // The bend is in radians; dividing by 2 pi makes it a fraction of a cycle.
      x = osc.next(hz, bend / (2.0 * detmath::kPi));
    } else {
      x = osc.next(hz);
    }
    for (FilterStage& f : filters) x = f.process(x, t);
    mix[first + i] += x * level * v.volume;
  }
}

}  // namespace

std::vector<double> mixVoices(const Recipe& recipe) {
  std::vector<double> mix(toSamples(recipe.length), 0.0);
  for (const Voice& v : recipe.voices) addVoice(v, mix);
  return mix;
}

std::vector<std::int16_t> render(const Recipe& recipe) {
  std::vector<double> mix = mixVoices(recipe);

  // A speaker pushed off centre thumps when the sound starts and stops.
  OnePole dcBlock(true);
  dcBlock.setCutoff(15.0);
  // Runs before the fades, since a filter applied after them could move the ends off zero again.
  for (double& x : mix) x = dcBlock.process(x);

  // Raised-cosine fades (sin^2) that start and end exactly at zero.
  const std::size_t n = mix.size();
  const std::size_t fadeIn = std::min(n, toSamples(recipe.fadeIn));
  const std::size_t fadeOut = std::min(n, toSamples(recipe.fadeOut));
  auto fade = [](std::size_t i, std::size_t length) {
    // A quarter turn over the fade: i = 0 gives 0 and the halfway point gives 0.5. In a short
    // sound the two fades may overlap, and then both factors apply.
    const double s = detmath::sin2pi(static_cast<double>(i) / static_cast<double>(length) / 4.0);
    return s * s;
  };
  for (std::size_t i = 0; i < fadeIn; ++i) mix[i] *= fade(i, fadeIn);
  for (std::size_t j = 0; j < fadeOut; ++j) mix[n - 1 - j] *= fade(j, fadeOut);

  double peak = 0.0;
  for (double x : mix) peak = std::max(peak, std::fabs(x));
  // Also catches an empty mix, and keeps the division below away from zero.
  if (!(peak > 1e-9)) throw RecipeError(recipe.file.string() + ": renders silence");
  // With peakDb at -4 the loudest sample lands near 0.631 * 32768, about 20675.
  const double gain = detmath::dbToGain(recipe.peakDb) / peak * 32768.0;

  std::vector<std::int16_t> pcm(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double v = std::floor(mix[i] * gain + 0.5);
    // At 0 dB a positive peak would come to 32768, one more than 16 bits can hold.
    pcm[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
  }
  return pcm;
}

}  // namespace synth
