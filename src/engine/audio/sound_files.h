#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

// How long a recording is, read from its file's headers without decoding it.
struct SoundFileInfo {
  std::uint64_t frames = 0;  // samples per channel
  int sampleRate = 0;
  double lengthMs() const {
    return sampleRate > 0 ? static_cast<double>(frames) * 1000.0 / sampleRate : 0;
  }
};

// A WAV of plain samples or an Ogg Vorbis file; nothing for anything else.
std::optional<SoundFileInfo> readSoundFileInfo(const std::filesystem::path& path);

// The sounds of a folder by symbol: <symbol>.wav or <symbol>.ogg (the WAV wins
// when both exist). An unreadable or missing folder holds none.
std::map<std::string, std::filesystem::path> findSoundFiles(const std::filesystem::path& folder);

}  // namespace engine
