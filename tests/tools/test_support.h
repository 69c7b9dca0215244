/*
 * Turns the bytes of a WAV file into header fields and samples that tests can compare. readBytes
 * loads a file and parseWav walks its chunks, reading each number through le; parseWav also takes
 * bytes straight from an encoder. Header values are kept as stored, even when they disagree with
 * each other, so judging them is left to the tests.
 */
#pragma once

// Helpers shared by the synthesiser's tests: the scratch folder and a WAV reader written
// from the RIFF layout, independent of the synthesiser's own writer.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace synth_test {

using test::TempDir;

struct WavFile {
  std::uint32_t riffSize = 0;
  // The real size in bytes, to hold against riffSize, which should be 8 less.
  std::uint64_t fileSize = 0;
  std::uint16_t format = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t byteRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
  std::uint32_t dataSize = 0;
  std::vector<std::int16_t> samples;
};

// Lowest byte first: 44 AC 00 00 in hex gives 44100. Callers check the bounds, and bytes may be at
// most 4.
inline std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

// Walks the chunks as any player would; nothing when the file is not a RIFF WAVE.
inline std::optional<WavFile> parseWav(const std::vector<std::uint8_t>& b) {
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    return std::nullopt;
  }
  WavFile w;
  w.riffSize = le(b, 4, 4);
  w.fileSize = b.size();
  bool haveFmt = false;
  bool haveData = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + at, b.begin() + at + 4);
    const std::uint32_t size = le(b, at + 4, 4);
    const std::size_t body = at + 8;
    // A chunk that claims more bytes than are left makes the whole file unreadable.
    if (body + size > b.size()) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      w.format = static_cast<std::uint16_t>(le(b, body, 2));
      w.channels = static_cast<std::uint16_t>(le(b, body + 2, 2));
      w.sampleRate = le(b, body + 4, 4);
      w.byteRate = le(b, body + 8, 4);
      w.blockAlign = static_cast<std::uint16_t>(le(b, body + 12, 2));
      w.bits = static_cast<std::uint16_t>(le(b, body + 14, 2));
      haveFmt = true;
    } else if (id == "data") {
      w.dataSize = size;
      // An odd last byte is dropped, and i + 1 keeps a size of 0 from wrapping round.
      for (std::size_t i = 0; i + 1 < size; i += 2) {
        w.samples.push_back(static_cast<std::int16_t>(le(b, body + i, 2)));
      }
      haveData = true;
    }
    // Chunks are padded to an even length, so one of 5 bytes takes up 6.
    at = body + size + (size & 1);
  }
  if (!haveFmt || !haveData) return std::nullopt;
  return w;
}

// A file that cannot be opened gives no bytes, which parseWav then rejects.
inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace synth_test
