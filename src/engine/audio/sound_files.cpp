#include "engine/audio/sound_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

namespace {

std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint64_t le64(const unsigned char* p) {
  return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

std::optional<SoundFileInfo> readWav(std::ifstream& in, std::uint64_t fileSize) {
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), sizeof riff)) return std::nullopt;
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  std::uint32_t sampleRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint64_t offset = 12;
  while (offset + 8 <= fileSize) {
    unsigned char header[8];
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) break;
    const std::uint64_t size = le32(header + 4);
    if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
      unsigned char fmt[16];
      if (!in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) break;
      // Plain samples only (PCM, float, or either behind the extensible tag):
      // in a compressed WAV a block holds many frames.
      const std::uint16_t tag = le16(fmt);
      if (tag != 1 && tag != 3 && tag != 0xFFFE) return std::nullopt;
      sampleRate = le32(fmt + 4);
      blockAlign = le16(fmt + 12);
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (sampleRate == 0 || blockAlign == 0) return std::nullopt;
      // A recorder that never came back to fill in the size leaves it too big.
      const std::uint64_t bytes = std::min(size, fileSize - (offset + 8));
      return SoundFileInfo{bytes / blockAlign, static_cast<int>(sampleRate)};
    }
    offset += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

// An Ogg stream's length is the granule position of its last page; the first
// packet tells the codec and its rate.
std::optional<SoundFileInfo> readOgg(std::ifstream& in, std::uint64_t fileSize) {
  unsigned char first[28 + 255 + 19];
  in.seekg(0);
  in.read(reinterpret_cast<char*>(first), sizeof first);
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got < 28 || std::memcmp(first, "OggS", 4) != 0) return std::nullopt;
  const std::uint32_t serial = le32(first + 14);
  const std::size_t packet = 27 + first[26];
  if (got < packet + 19) return std::nullopt;
  const unsigned char* p = first + packet;
  // Vorbis only: it is what the mixer plays from an Ogg file.
  if (p[0] != 1 || std::memcmp(p + 1, "vorbis", 6) != 0) return std::nullopt;
  const std::uint32_t rate = le32(p + 12);
  if (rate == 0) return std::nullopt;

  // Pages are at most 64 KiB; the last one starts within the final 64 KiB + header.
  const std::uint64_t tail = std::min<std::uint64_t>(fileSize, 65536 + 65536);
  std::vector<char> buffer(static_cast<std::size_t>(tail));
  in.clear();
  in.seekg(static_cast<std::streamoff>(fileSize - tail));
  if (!in.read(buffer.data(), static_cast<std::streamsize>(tail))) return std::nullopt;
  for (std::size_t i = tail >= 27 ? tail - 27 + 1 : 0; i-- > 0;) {
    const auto* page = reinterpret_cast<const unsigned char*>(buffer.data() + i);
    if (std::memcmp(page, "OggS", 4) != 0 || le32(page + 14) != serial) continue;
    const std::uint64_t granule = le64(page + 6);
    if (granule != ~std::uint64_t{0}) {
      return SoundFileInfo{granule, static_cast<int>(rate)};
    }
  }
  return std::nullopt;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::optional<SoundFileInfo> readSoundFileInfo(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  if (auto wav = readWav(in, size)) return wav;
  in.clear();
  return readOgg(in, size);
}

std::map<std::string, std::filesystem::path> findSoundFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::filesystem::path> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::filesystem::path& path = it->path();
    const std::string ext = lower(path.extension().string());
    if (ext != ".wav" && ext != ".ogg") continue;
    const std::string symbol = path.stem().string();
    auto [slot, added] = found.emplace(symbol, path);
    if (!added && ext == ".wav") slot->second = path;
  }
  return found;
}

}  // namespace engine
