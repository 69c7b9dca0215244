#pragma once

#include <cstdint>
#include <memory>
#include <string>

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
}

namespace platform {

struct AvFrameFree {
  void operator()(AVFrame* frame) const;
};
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;
AvFramePtr makeAvFrame();

// Reads the pictures of a local video file in order, with libavformat and
// libavcodec, and turns them into straight 0xAARRGGBB pixels with libswscale.
// One thread at a time.
class LibavDecoder {
 public:
  // Null, with the reason on stderr, when the file is missing, has no video
  // stream, or its first picture cannot be decoded.
  static std::unique_ptr<LibavDecoder> open(const std::string& path, int threads);
  ~LibavDecoder();
  LibavDecoder(const LibavDecoder&) = delete;
  LibavDecoder& operator=(const LibavDecoder&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  double durationMs() const { return durationMs_; }

  // The next picture into `frame`; false at the end of the file.
  bool next(AVFrame& frame);
  // When a picture is due, in µs from the first one.
  std::int64_t timeUs(const AVFrame& frame) const;
  // Into width x height pixels, one row after the other.
  void convert(const AVFrame& frame, std::uint32_t* pixels);
  // Back to the first picture; false when the file cannot seek.
  bool rewind();

 private:
  LibavDecoder() = default;
  bool decode(AVFrame& frame);

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  int stream_ = -1;
  int width_ = 0;
  int height_ = 0;
  double durationMs_ = 0;
  std::int64_t firstPts_ = 0;
  std::int64_t lastPts_ = 0;
  bool draining_ = false;
  AvFramePtr primed_;  // the first picture, decoded by `open` to prove the file
};

}  // namespace platform
