#include "platform/web/mp4_info.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <vector>

namespace platform::web {

namespace {

using Bytes = std::vector<unsigned char>;

std::uint64_t bigEndian(const unsigned char* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// One box inside a span of bytes: its type and its payload.
struct Box {
  std::string_view type;
  const unsigned char* data;
  std::size_t size;
};

// The boxes of a span, in order; a box that overruns the span ends the list.
std::vector<Box> boxesOf(const unsigned char* data, std::size_t size) {
  std::vector<Box> boxes;
  std::size_t at = 0;
  while (size - at >= 8) {
    std::uint64_t length = bigEndian(data + at, 4);
    std::size_t header = 8;
    if (length == 1) {
      if (size - at < 16) break;
      length = bigEndian(data + at + 8, 8);
      header = 16;
    } else if (length == 0) {
      length = size - at;
    }
    if (length < header || length > size - at) break;
    boxes.push_back({std::string_view(reinterpret_cast<const char*>(data + at + 4), 4),
                     data + at + header, static_cast<std::size_t>(length - header)});
    at += static_cast<std::size_t>(length);
  }
  return boxes;
}

const Box* child(const std::vector<Box>& boxes, std::string_view type) {
  for (const auto& b : boxes)
    if (b.type == type) return &b;
  return nullptr;
}

// A picture track: its handler says "vide", its media header the length and
// the first sample description the picture size.
std::optional<Mp4Info> pictureTrack(const Box& trak) {
  const auto parts = boxesOf(trak.data, trak.size);
  const Box* mdia = child(parts, "mdia");
  if (!mdia) return std::nullopt;
  const auto media = boxesOf(mdia->data, mdia->size);
  const Box* hdlr = child(media, "hdlr");
  if (!hdlr || hdlr->size < 12 ||
      std::string_view(reinterpret_cast<const char*>(hdlr->data + 8), 4) != "vide")
    return std::nullopt;
  const Box* mdhd = child(media, "mdhd");
  if (!mdhd || mdhd->size < 24) return std::nullopt;
  std::uint64_t timescale = 0, duration = 0;
  if (mdhd->data[0] == 1) {
    if (mdhd->size < 36) return std::nullopt;
    timescale = bigEndian(mdhd->data + 20, 4);
    duration = bigEndian(mdhd->data + 24, 8);
  } else {
    timescale = bigEndian(mdhd->data + 12, 4);
    duration = bigEndian(mdhd->data + 16, 4);
  }
  if (timescale == 0 || duration == 0) return std::nullopt;

  Mp4Info info;
  // Whole microseconds, as video decoders count.
  info.durationMs =
      std::round(static_cast<double>(duration) * 1e6 / static_cast<double>(timescale)) / 1000.0;
  const Box* minf = child(media, "minf");
  const auto mediaInfo = minf ? boxesOf(minf->data, minf->size) : std::vector<Box>{};
  const Box* stbl = child(mediaInfo, "stbl");
  const auto table = stbl ? boxesOf(stbl->data, stbl->size) : std::vector<Box>{};
  const Box* stsd = child(table, "stsd");
  // Version and flags, the entry count, then the first visual sample entry:
  // its own header, six reserved bytes, the reference index, sixteen more
  // bytes, then width and height.
  if (stsd && stsd->size >= 8 + 8 + 28) {
    const unsigned char* entry = stsd->data + 8 + 8;
    info.width = static_cast<int>(bigEndian(entry + 24, 2));
    info.height = static_cast<int>(bigEndian(entry + 26, 2));
  }
  if (info.width <= 0 || info.height <= 0) {
    // The track header's display size (16.16 fixed point) will do.
    const Box* tkhd = child(parts, "tkhd");
    if (tkhd && tkhd->size >= 84) {
      const std::size_t at = tkhd->data[0] == 1 ? 88 : 76;
      if (tkhd->size >= at + 8) {
        info.width = static_cast<int>(bigEndian(tkhd->data + at, 4) >> 16);
        info.height = static_cast<int>(bigEndian(tkhd->data + at + 4, 4) >> 16);
      }
    }
  }
  if (info.width <= 0 || info.height <= 0) return std::nullopt;
  return info;
}

}  // namespace

std::optional<Mp4Info> readMp4Info(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // Only the movie box is read whole; the pictures themselves are skipped.
  for (;;) {
    unsigned char header[16];
    if (!file.read(reinterpret_cast<char*>(header), 8)) return std::nullopt;
    std::uint64_t length = bigEndian(header, 4);
    std::uint64_t headerSize = 8;
    if (length == 1) {
      if (!file.read(reinterpret_cast<char*>(header + 8), 8)) return std::nullopt;
      length = bigEndian(header + 8, 8);
      headerSize = 16;
    }
    const std::string_view type(reinterpret_cast<const char*>(header + 4), 4);
    if (length != 0 && length < headerSize) return std::nullopt;
    if (type == "moov") {
      // A movie box of 64 MiB would be no intro video of ours.
      const std::uint64_t payload = length == 0 ? 0 : length - headerSize;
      if (payload == 0 || payload > (std::uint64_t{64} << 20)) return std::nullopt;
      Bytes moov(static_cast<std::size_t>(payload));
      if (!file.read(reinterpret_cast<char*>(moov.data()), static_cast<std::streamsize>(payload)))
        return std::nullopt;
      for (const auto& box : boxesOf(moov.data(), moov.size()))
        if (box.type == "trak")
          if (auto info = pictureTrack(box)) return info;
      return std::nullopt;
    }
    if (length == 0) return std::nullopt;  // the last box, and no movie box before it
    file.seekg(static_cast<std::streamoff>(length - headerSize), std::ios::cur);
    if (!file) return std::nullopt;
  }
}

}  // namespace platform::web
