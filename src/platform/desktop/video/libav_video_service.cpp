#include "platform/desktop/video/libav_video_service.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop/video/libav_decoder.h"

namespace platform {

namespace {

std::int64_t toUs(double ms) {
  return std::llround(ms * 1000.0);
}

// Decodes on demand: only the last picture due is converted to pixels.
class GameTimeStream : public engine::VideoStream {
 public:
  explicit GameTimeStream(std::unique_ptr<LibavDecoder> decoder)
      : decoder_(std::move(decoder)), shown_(makeAvFrame()), next_(makeAvFrame()) {}

  int width() const override { return decoder_->width(); }
  int height() const override { return decoder_->height(); }
  double durationMs() const override { return decoder_->durationMs(); }

  bool present(double ms, engine::PixelBuffer& target) override {
    const std::int64_t due = toUs(ms);
    bool advanced = false;
    for (;;) {
      if (!haveNext_ && !atEnd_) {
        haveNext_ = decoder_->next(*next_);
        atEnd_ = !haveNext_;
      }
      if (!haveNext_ || decoder_->timeUs(*next_) > due) break;
      av_frame_unref(shown_.get());
      av_frame_move_ref(shown_.get(), next_.get());
      haveNext_ = false;
      advanced = true;
    }
    if (!advanced || !fits(target)) return false;
    decoder_->convert(*shown_, target.mutablePixels().data());
    return true;
  }

  void rewind() override {
    av_frame_unref(shown_.get());
    av_frame_unref(next_.get());
    haveNext_ = false;
    atEnd_ = !decoder_->rewind();
  }

 private:
  bool fits(const engine::PixelBuffer& target) const {
    return target.width() == width() && target.height() == height() && !target.disposed();
  }

  std::unique_ptr<LibavDecoder> decoder_;
  AvFramePtr shown_;
  AvFramePtr next_;  // decoded, not due yet
  bool haveNext_ = false;
  bool atEnd_ = false;
};

// Decodes ahead on a worker thread. The worker owns the decoder; the two
// threads share only the queue of ready pictures, under one mutex.
class RealTimeStream : public engine::VideoStream {
 public:
  explicit RealTimeStream(std::unique_ptr<LibavDecoder> decoder)
      : width_(decoder->width()),
        height_(decoder->height()),
        durationMs_(decoder->durationMs()),
        worker_([this, d = std::move(decoder)]() mutable { run(std::move(d)); }) {}

  ~RealTimeStream() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }

  int width() const override { return width_; }
  int height() const override { return height_; }
  double durationMs() const override { return durationMs_; }

  bool present(double ms, engine::PixelBuffer& target) override {
    if (target.width() != width_ || target.height() != height_ || target.disposed()) {
      return false;
    }
    std::unique_lock lock(mutex_);
    const std::int64_t due = toUs(ms);
    dropStale(due);
    if (ready_.empty() || ready_.front().atUs > due) return false;
    Picture picture = std::move(ready_.front());
    ready_.pop_front();
    // A swap, not a copy: the old pixels go back to the worker for reuse.
    std::swap(target.mutablePixels(), picture.pixels);
    spare_.push_back(std::move(picture.pixels));
    lock.unlock();
    changed_.notify_all();
    return true;
  }

  void rewind() override {
    {
      std::lock_guard lock(mutex_);
      ++epoch_;
      atEnd_ = false;
      for (auto& p : ready_) spare_.push_back(std::move(p.pixels));
      ready_.clear();
    }
    changed_.notify_all();
  }

  bool waitForPicture(double ms, std::chrono::milliseconds limit) {
    const std::int64_t due = toUs(ms);
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
      dropStale(due);
      changed_.notify_all();  // room for the worker
      return atEnd_ || (!ready_.empty() && ready_.back().atUs > due);
    });
  }

 private:
  static constexpr std::size_t kAhead = 4;

  struct Picture {
    std::int64_t atUs;
    std::vector<std::uint32_t> pixels;
  };

  // Of the pictures already due only the last one is worth showing.
  void dropStale(std::int64_t due) {
    while (ready_.size() >= 2 && ready_[1].atUs <= due) {
      spare_.push_back(std::move(ready_.front().pixels));
      ready_.pop_front();
    }
  }

  void run(std::unique_ptr<LibavDecoder> decoder) {
    AvFramePtr frame = makeAvFrame();
    std::uint64_t decoderEpoch = 0;
    const auto size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] {
        return quit_ || epoch_ != decoderEpoch || (!atEnd_ && ready_.size() < kAhead);
      });
      if (quit_) return;
      const std::uint64_t epoch = epoch_;
      std::vector<std::uint32_t> pixels;
      if (!spare_.empty()) {
        pixels = std::move(spare_.back());
        spare_.pop_back();
      }
      lock.unlock();

      bool decoded = true;
      if (epoch != decoderEpoch) {
        decoded = decoder->rewind();
        decoderEpoch = epoch;
      }
      decoded = decoded && decoder->next(*frame);
      std::int64_t atUs = 0;
      if (decoded) {
        pixels.resize(size);
        decoder->convert(*frame, pixels.data());
        atUs = decoder->timeUs(*frame);
      }

      lock.lock();
      if (epoch != epoch_) {  // rewound meanwhile: that picture is from before
        spare_.push_back(std::move(pixels));
        continue;
      }
      if (decoded) {
        ready_.push_back(Picture{atUs, std::move(pixels)});
      } else {
        atEnd_ = true;
        spare_.push_back(std::move(pixels));
      }
      changed_.notify_all();
    }
  }

  const int width_;
  const int height_;
  const double durationMs_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Picture> ready_;
  std::vector<std::vector<std::uint32_t>> spare_;
  std::uint64_t epoch_ = 0;
  bool atEnd_ = false;
  bool quit_ = false;
  std::thread worker_;  // last: starts once everything it uses is there
};

}  // namespace

LibavVideoService::LibavVideoService(Timing timing) : timing_(timing) {
  // Our own line on stderr says what went wrong with a file; libav's own
  // chatter about probing it would only bury it.
  av_log_set_level(AV_LOG_FATAL);
}

std::unique_ptr<engine::VideoStream> LibavVideoService::open(const std::string& path) {
  // One decoding thread: a full-canvas H.264 picture decodes in a few ms, and
  // the real-time worker already runs beside the frame loop.
  auto decoder = LibavDecoder::open(path, 1);
  if (!decoder) return nullptr;
  if (timing_ == Timing::GameTime) return std::make_unique<GameTimeStream>(std::move(decoder));
  return std::make_unique<RealTimeStream>(std::move(decoder));
}

bool LibavVideoService::waitForPicture(engine::VideoStream& stream, double ms,
                                       std::chrono::milliseconds limit) {
  if (auto* realTime = dynamic_cast<RealTimeStream*>(&stream)) {
    return realTime->waitForPicture(ms, limit);
  }
  return true;
}

}  // namespace platform
