#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one random source of the game: uniform numbers in [0, 1), seedable so
// that a scenario or a bug report replays exactly.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed) {
    seed_ = seed;
    engine_.seed(seed);
  }
  std::uint64_t seed() const { return seed_; }
  // Uniform in [0, 1), built from the top 53 bits so it never returns 1.
  double next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t seed_ = 1;
  std::mt19937_64 engine_;
};

}  // namespace engine
