#pragma once

#include <memory>
#include <string>

#include "engine/display/pixel_buffer.h"

namespace engine {

// A decoded video, picture by picture. Times are in ms from its first picture.
class VideoStream {
 public:
  virtual ~VideoStream() = default;
  VideoStream(const VideoStream&) = delete;
  VideoStream& operator=(const VideoStream&) = delete;

  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual double durationMs() const = 0;
  // Puts into `target` (width x height, opaque) the last picture due at `ms`
  // when it is not there yet; returns whether the target changed. Never holds
  // up the frame loop: a stream decoding in real time shows the newest picture
  // it has ready, a stream in game time decodes up to `ms`.
  virtual bool present(double ms, PixelBuffer& target) = 0;
  // Back to the first picture, for a replay.
  virtual void rewind() = 0;

 protected:
  VideoStream() = default;
};

class VideoService {
 public:
  virtual ~VideoService() = default;
  VideoService(const VideoService&) = delete;
  VideoService& operator=(const VideoService&) = delete;

  // Null when the file is missing or holds no picture that can be decoded.
  virtual std::unique_ptr<VideoStream> open(const std::string& path) = 0;

 protected:
  VideoService() = default;
};

}  // namespace engine
