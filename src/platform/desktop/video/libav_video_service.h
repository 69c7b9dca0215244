#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/video/video_service.h"

namespace platform {

// Local video files (H.264 in MP4 and whatever else libav reads), decoded
// with libav.
//   RealTime: a worker thread decodes a few pictures ahead; the frame loop
//     only swaps in pictures that are ready, so it never waits on the decoder.
//   GameTime: decodes on the caller's thread exactly up to the time asked,
//     for the headless runner and tests: the same clock time always gives the
//     same picture.
class LibavVideoService : public engine::VideoService {
 public:
  enum class Timing { RealTime, GameTime };

  explicit LibavVideoService(Timing timing);

  std::unique_ptr<engine::VideoStream> open(const std::string& path) override;

  // Blocks, at most `limit`, until the picture due at `ms` is ready in a
  // real-time stream of this service, so a screenshot or a check sees it.
  // True at once for a stream in game time.
  static bool waitForPicture(engine::VideoStream& stream, double ms,
                             std::chrono::milliseconds limit);

 private:
  Timing timing_;
};

}  // namespace platform
