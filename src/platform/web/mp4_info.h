#pragma once

#include <optional>
#include <string>

namespace platform::web {

// What the page needs to know of a video before the browser has even looked
// at it: the picture size and the length of its picture track, read from the
// MP4 file's boxes. The game sizes the picture and times the end from these
// on the spot, while the video element only loads later.
struct Mp4Info {
  int width = 0;
  int height = 0;
  double durationMs = 0;
};

// Nothing when the file is missing or is no MP4 with a picture track of a
// known size and length.
std::optional<Mp4Info> readMp4Info(const std::string& path);

}  // namespace platform::web
