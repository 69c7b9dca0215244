/*
 * Builds a whole sound file in memory, header first and then the samples, and puts it on disk in a
 * single step. The small put helpers append bytes low end first by shifting, so the output doesn't
 * depend on the byte order of the machine.
 */
#include "synth/wav.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "synth/dsp.h"

namespace synth {

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The array holds four letters and a terminating zero, which is not written.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& pcm) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBits = 16;
  constexpr std::uint16_t kBlockAlign = kChannels * kBits / 8;
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * kBlockAlign);

  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 100 samples
  // give 200 data bytes and 236 here.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, kChannels);
  put32(out, kSampleRate);
  put32(out, kSampleRate * kBlockAlign);
  put16(out, kBlockAlign);
  put16(out, kBits);
  putTag(out, "data");
  put32(out, dataBytes);
  for (std::int16_t s : pcm) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

void writeWavFile(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm) {
  const std::vector<std::uint8_t> bytes = encodeWav(pcm);
  std::filesystem::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the check below, as
    // does a failed open.
    out.close();
    if (!out) throw std::runtime_error(temp.string() + ": cannot be written");
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // Passing ec keeps a failed removal from throwing in place of the error below.
    std::filesystem::remove(temp, ec);
    throw std::runtime_error(path.string() + ": cannot be written");
  }
}

}  // namespace synth
