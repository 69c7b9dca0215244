#pragma once

#include <functional>
#include <memory>

#include "engine/core/context.h"
#include "engine/core/subscription.h"
#include "engine/display/pixel_buffer.h"
#include "engine/video/video_service.h"

namespace engine {

// A video on the display tree: a bitmap showing the picture due at the clock's
// time since `play`. The end notice comes on the clock, exactly `durationMs`
// after the play. A node without a stream (the file was missing or broken)
// shows nothing and never ends: a caller that waits for the end checks
// `hasVideo()` first.
class VideoNode : public Bitmap {
 public:
  explicit VideoNode(std::unique_ptr<VideoStream> stream,
                     Clock& clock = Context::current().clock());
  ~VideoNode() override;

  // From the first picture, also after an end or a stop.
  void play();
  // Keeps the picture shown; no end notice follows.
  void stop();

  bool hasVideo() const { return stream_ != nullptr; }
  bool playing() const { return playing_; }
  int width() const { return stream_ ? stream_->width() : 0; }
  int height() const { return stream_ ? stream_->height() : 0; }
  double durationMs() const { return stream_ ? stream_->durationMs() : 0; }
  // Time into the video: runs while playing, holds after a stop or the end.
  double positionMs() const;

  [[nodiscard]] Subscription onEnd(std::function<void()> handler) {
    return ended_.connect(std::move(handler));
  }

 private:
  void show(double ms);
  void finish();

  std::unique_ptr<VideoStream> stream_;
  Clock& clock_;
  bool playing_ = false;
  bool played_ = false;
  std::int64_t startedUs_ = 0;
  double heldMs_ = 0;
  Subscription sampler_;
  Subscription endTask_;
  Signal<> ended_;
};

}  // namespace engine
