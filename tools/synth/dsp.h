#pragma once

// The building blocks every sound is made of: oscillators, envelopes and filters.
// All of them are plain state machines over doubles, stepped one sample at a time, so a
// recipe renders the same way on every machine.

#include <cstdint>
#include <optional>
#include <string_view>

namespace synth {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// splitmix64: tiny, fast and well mixed; the noise of a sound depends only on its seed.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform();  // [0, 1)
  double bipolar();  // [-1, 1)

 private:
  std::uint64_t state_;
};

class Oscillator {
 public:
  // width is the high part of a square wave's cycle (0.5 = square, smaller = thinner pulse).
  Oscillator(Wave wave, double width, std::uint64_t seed);

  // One sample at the given frequency. A phase offset (in cycles) lets a modulator bend a sine.
  double next(double freqHz, double phaseOffset = 0.0);

 private:
  Wave wave_;
  double width_;
  double phase_ = 0.0;  // cycles, [0, 1)
  Rng rng_;
};

struct EnvelopeShape {
  double attack = 0.005;  // s
  double decay = 0.0;     // s
  double sustain = 1.0;   // level held until the gate closes
  double release = 0.03;  // s
};

// ADSR over a gate of a given length. The attack rises along a half cosine, so it leaves
// zero with zero slope; decay and release fall along an exponential that reaches zero on
// time. No voice can click, however short its attack.
class Envelope {
 public:
  Envelope(const EnvelopeShape& shape, double gateSeconds);
  double at(double seconds) const;
  // Until the end of the release: a struck sound (no sustain) ends when it has decayed.
  double length() const { return gate_ + shape_.release; }

 private:
  double held(double seconds) const;  // level while the gate is open
  EnvelopeShape shape_;
  double gate_;
};

// 6 dB per octave low or high pass (trapezoidal, so exactly -3 dB at the cutoff).
class OnePole {
 public:
  explicit OnePole(bool highPass) : highPass_(highPass) {}
  void setCutoff(double hz);
  double process(double x);

 private:
  bool highPass_;
  double gain_ = 0.0;
  double state_ = 0.0;
};

// Resonant band pass (state-variable, trapezoidal): stays stable while its centre sweeps,
// which is what makes noise sound like water. Unity gain at the centre.
class BandPass {
 public:
  void set(double centreHz, double q);
  double process(double x);

 private:
  double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0, k_ = 1.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// "A4" = 440 Hz, "C#5", "Eb3"; octaves -1 to 9. Nothing for anything else.
std::optional<double> noteToHz(std::string_view name);

std::optional<Wave> waveFromName(std::string_view name);

}  // namespace synth
