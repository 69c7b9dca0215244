#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace synth {

// RIFF WAVE, PCM, 16-bit little-endian, mono, 44100 Hz: what SDL_mixer and Web Audio both
// load without a converter.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& pcm);

// Written beside the target and renamed over it, so an interrupted build never leaves half
// a sound for the game to load. Throws std::runtime_error on failure.
void writeWavFile(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm);

}  // namespace synth
