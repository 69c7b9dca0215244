#include "synth/dsp.h"

#include <algorithm>
#include <cmath>

#include "synth/detmath.h"

namespace synth {

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Rng::uniform() {
  return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::bipolar() {
  return 2.0 * uniform() - 1.0;
}

Oscillator::Oscillator(Wave wave, double width, std::uint64_t seed)
    : wave_(wave), width_(width), rng_(seed) {}

namespace {

// Polynomial band-limited step: rounds off the corner of a jump over one sample on each
// side, which takes away most of the aliasing that makes naive square waves sound harsh.
double polyBlep(double t, double dt) {
  if (t < dt) {
    const double x = t / dt;
    return x + x - x * x - 1.0;
  }
  if (t > 1.0 - dt) {
    const double x = (t - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

double wrap(double cycles) {
  return cycles - std::floor(cycles);
}

}  // namespace

double Oscillator::next(double freqHz, double phaseOffset) {
  const double dt = std::min(freqHz / kSampleRate, 0.5);
  const double t = phase_;
  double out = 0.0;
  switch (wave_) {
    case Wave::Sine:
      out = detmath::sin2pi(t + phaseOffset);
      break;
    case Wave::Triangle: {
      // Shifted so the wave starts at zero and rises, like the sine.
      const double u = wrap(t + 0.75);
      out = 4.0 * std::fabs(u - 0.5) - 1.0;
      break;
    }
    case Wave::Square: {
      out = t < width_ ? 1.0 : -1.0;
      out += polyBlep(t, dt);
      out -= polyBlep(wrap(t + 1.0 - width_), dt);
      out -= 2.0 * width_ - 1.0;  // a thin pulse is not centred on zero
      break;
    }
    case Wave::Saw: {
      const double u = wrap(t + 0.5);  // starts at zero
      out = 2.0 * u - 1.0 - polyBlep(u, dt);
      break;
    }
    case Wave::Noise:
      out = rng_.bipolar();
      break;
  }
  phase_ = wrap(phase_ + dt);
  return out;
}

Envelope::Envelope(const EnvelopeShape& shape, double gateSeconds)
    : shape_(shape), gate_(gateSeconds) {
  // A struck sound (no sustain) is over once it has decayed, however long the key is held.
  if (shape_.sustain == 0.0 && shape_.decay > 0.0) {
    gate_ = std::min(gate_, shape_.attack + shape_.decay);
  }
}

namespace {

// Falls from 1 at x = 0 to exactly 0 at x = 1, with the curve of a natural decay.
double fall(double x) {
  constexpr double kSteep = 5.0;
  const double floorLevel = detmath::exp(-kSteep);
  return (detmath::exp(-kSteep * x) - floorLevel) / (1.0 - floorLevel);
}

}  // namespace

double Envelope::held(double s) const {
  if (s < shape_.attack) {
    const double rise = detmath::sin2pi(s / shape_.attack / 4.0);  // sin^2 = (1 - cos) / 2
    return rise * rise;
  }
  const double d = s - shape_.attack;
  if (d < shape_.decay) return shape_.sustain + (1.0 - shape_.sustain) * fall(d / shape_.decay);
  return shape_.sustain;
}

double Envelope::at(double s) const {
  if (s < 0.0) return 0.0;
  if (s < gate_) return held(s);
  const double r = s - gate_;
  if (r >= shape_.release) return 0.0;
  return held(gate_) * fall(r / shape_.release);
}

void OnePole::setCutoff(double hz) {
  const double g = detmath::tanpi(hz / kSampleRate);
  gain_ = g / (1.0 + g);
}

double OnePole::process(double x) {
  const double v = (x - state_) * gain_;
  const double low = v + state_;
  state_ = low + v;
  return highPass_ ? x - low : low;
}

void BandPass::set(double centreHz, double q) {
  const double g = detmath::tanpi(centreHz / kSampleRate);
  k_ = 1.0 / q;
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

double BandPass::process(double x) {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return k_ * v1;
}

std::optional<double> noteToHz(std::string_view name) {
  if (name.size() < 2 || name.size() > 4) return std::nullopt;
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G above C
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSteps[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  const std::string_view octaveText = name.substr(i);
  int octave = 0;
  if (octaveText == "-1") {
    octave = -1;
  } else if (octaveText.size() == 1 && octaveText[0] >= '0' && octaveText[0] <= '9') {
    octave = octaveText[0] - '0';
  } else {
    return std::nullopt;
  }
  const int midi = (octave + 1) * 12 + semitone;
  return 440.0 * detmath::exp2((midi - 69) / 12.0);
}

std::optional<Wave> waveFromName(std::string_view name) {
  if (name == "sine") return Wave::Sine;
  if (name == "triangle") return Wave::Triangle;
  if (name == "square" || name == "pulse") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  return std::nullopt;
}

}  // namespace synth
