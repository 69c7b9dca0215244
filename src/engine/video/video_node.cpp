/*
 * Plays a stream against the clock: play() notes the start time, each clock sample shows the
 * picture due since then, and a task set for the end time calls finish(). The position comes from
 * the clock while playing_ is set, and from heldMs_ otherwise.
 */
#include "engine/video/video_node.h"

#include <algorithm>
#include <cmath>

namespace engine {

VideoNode::VideoNode(std::unique_ptr<VideoStream> stream, Clock& clock)
    : stream_(std::move(stream)), clock_(clock) {}

VideoNode::~VideoNode() = default;

void VideoNode::play() {
  if (!stream_) return;
  if (!buffer()) {
    setBuffer(
        std::make_shared<PixelBuffer>(stream_->width(), stream_->height(), false, 0xFF000000));
  }
  if (played_) stream_->rewind();
  played_ = true;
  playing_ = true;
  startedUs_ = clock_.nowUs();
  heldMs_ = 0;
  show(0);
  // The display samples the clock between frame ticks: follow it there.
  sampler_ = clock_.onSample([this] {
    if (playing_) show(positionMs());
  });
  // Milliseconds become clock microseconds: 1500.5 ms ends 1500500 us after the start.
  const auto endUs = startedUs_ + std::llround(stream_->durationMs() * 1000.0);
  endTask_ = clock_.scheduleAt(endUs, [this] { finish(); });
}

void VideoNode::stop() {
  if (!playing_) return;
  // Read before playing_ is cleared, or positionMs() would return the old heldMs_.
  heldMs_ = positionMs();
  playing_ = false;
  sampler_.reset();
  endTask_.reset();
}

double VideoNode::positionMs() const {
  if (!playing_) return heldMs_;
  const double elapsed = static_cast<double>(clock_.nowUs() - startedUs_) / 1000.0;
  return std::min(elapsed, stream_->durationMs());
}

void VideoNode::show(double ms) {
  if (stream_->present(ms, *buffer())) markContentChanged();
}

void VideoNode::finish() {
  // The last sample may have come before the end, so the final picture is asked for here.
  show(stream_->durationMs());
  heldMs_ = stream_->durationMs();
  playing_ = false;
  sampler_.reset();
  endTask_.reset();
  ended_.emit();  // a handler may drop this node: nothing after this line
}

}  // namespace engine
