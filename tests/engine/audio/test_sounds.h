#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace test {

// A PCM WAV of `frames` frames of a quiet square wave, optionally with a
// chunk the reader must step over before the samples.
inline void writeWav(const std::filesystem::path& path, std::uint32_t frames, int rate = 44100,
                     int channels = 1, int bits = 16, bool extraChunk = false) {
  std::vector<std::uint8_t> out;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Byte by byte: g++ 12 -O2 warns falsely on a range insert into an empty vector.
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
  const std::uint32_t dataBytes = frames * blockAlign;
  tag("RIFF");
  put(0, 4);  // filled in below
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(static_cast<std::uint32_t>(channels), 2);
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate) * blockAlign, 4);
  put(blockAlign, 2);
  put(static_cast<std::uint32_t>(bits), 2);
  if (extraChunk) {
    tag("LIST");
    put(5, 4);  // odd: padded to 6
    tag("INFO");
    out.push_back('x');
    out.push_back(0);
  }
  tag("data");
  put(dataBytes, 4);
  for (std::uint32_t f = 0; f < frames; ++f) {
    const std::uint32_t level = (f / 50) % 2 ? 0x0400 : 0xFC00;
    for (int c = 0; c < channels; ++c) put(bits == 8 ? 0x80 + (level >> 12) : level, bits / 8);
  }
  const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

// A fresh folder under the system's temporary one, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel builds' runs of the same test apart.
    std::string name = "pomvale-" + std::to_string(::getpid()) + "-";
    name += info ? std::string(info->test_suite_name()) + "-" + info->name() : "suite";
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& file) const { return path_ / file; }

 private:
  std::filesystem::path path_;
};

}  // namespace test
