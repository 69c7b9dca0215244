/*
 * Turns a local video file into a sequence of timed pictures in packed 32-bit pixels. Opening sets
 * up demuxer and decoder, decodes one picture as proof and works out the length; that picture is
 * then handed out first by the reading loop. Each picture leaves with its pts settled, which the
 * time calculation relies on, so a frame must come through next() before timeUs(). Demuxer
 * position, codec state, the draining flag and the last pts move together, and rewinding resets
 * them as a group.
 */
#include "platform/desktop/video/libav_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdio>

namespace platform {

void AvFrameFree::operator()(AVFrame* frame) const {
  av_frame_free(&frame);
}

AvFramePtr makeAvFrame() {
  return AvFramePtr(av_frame_alloc());
}

namespace {

constexpr AVRational kMicroseconds{1, 1000000};

// Only a negative error adds libav's own text; the default 0 prints just the path and `what`.
void complain(const std::string& path, const char* what, int error = 0) {
  char reason[AV_ERROR_MAX_STRING_SIZE] = "";
  if (error < 0) av_strerror(error, reason, sizeof reason);
  std::fprintf(stderr, "video: %s %s%s%s\n", path.c_str(), what, error < 0 ? ": " : "", reason);
}

}  // namespace

// Every early return destroys `d`, and the destructor frees whatever had been set up by then.
std::unique_ptr<LibavDecoder> LibavDecoder::open(const std::string& path, int threads) {
  std::unique_ptr<LibavDecoder> d(new LibavDecoder);
  int r = avformat_open_input(&d->format_, path.c_str(), nullptr, nullptr);
  if (r < 0) {
    complain(path, "cannot be opened", r);
    return nullptr;
  }
  r = avformat_find_stream_info(d->format_, nullptr);
  if (r < 0) {
    complain(path, "is not a video we can read", r);
    return nullptr;
  }
  const AVCodec* codec = nullptr;
  d->stream_ = av_find_best_stream(d->format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (d->stream_ < 0 || !codec) {
    complain(path, "holds no video we can decode", d->stream_);
    return nullptr;
  }
  // The demuxer may drop packets of discarded streams, so audio and the like cost little to read
  // past.
  for (unsigned i = 0; i < d->format_->nb_streams; ++i) {
    if (static_cast<int>(i) != d->stream_) d->format_->streams[i]->discard = AVDISCARD_ALL;
  }
  AVStream* stream = d->format_->streams[d->stream_];
  d->codec_ = avcodec_alloc_context3(codec);
  d->packet_ = av_packet_alloc();
  if (!d->codec_ || !d->packet_ || avcodec_parameters_to_context(d->codec_, stream->codecpar) < 0) {
    complain(path, "cannot be decoded here");
    return nullptr;
  }
  // Must be set before avcodec_open2, which starts the threads.
  d->codec_->thread_count = threads;
  r = avcodec_open2(d->codec_, codec, nullptr);
  if (r < 0) {
    complain(path, "cannot be decoded here", r);
    return nullptr;
  }
  d->width_ = d->codec_->width;
  d->height_ = d->codec_->height;
  if (d->width_ <= 0 || d->height_ <= 0) {
    complain(path, "has pictures of no size");
    return nullptr;
  }

  // A file whose first picture does not decode is as good as missing.
  d->primed_ = makeAvFrame();
  // decode() and not next(): the timestamps next() builds on are only set below.
  if (!d->primed_ || !d->decode(*d->primed_)) {
    complain(path, "has no picture that decodes");
    return nullptr;
  }
  std::int64_t first = d->primed_->best_effort_timestamp;
  if (first == AV_NOPTS_VALUE) first = d->primed_->pts;
  if (first == AV_NOPTS_VALUE)
    first = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  d->firstPts_ = first;
  d->lastPts_ = first;
  // next() hands this picture out without working out its pts, so it has to be final here.
  d->primed_->pts = first;

  // The length counts from the first picture on.
  const std::int64_t startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : first;
  std::int64_t durationUs = 0;
  if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE) {
    // With a 1/1000 time base, start 0, first picture at 500 and duration 10000, this gives
    // 9500000 µs.
    durationUs =
        av_rescale_q(stream->duration - (first - startPts), stream->time_base, kMicroseconds);
  } else if (d->format_->duration > 0) {
    // The container's duration is already in microseconds; only the offset is in stream units.
    durationUs =
        d->format_->duration - av_rescale_q(first - startPts, stream->time_base, kMicroseconds);
  } else if (stream->nb_frames > 0 && stream->avg_frame_rate.num > 0) {
    // 300 frames at 30/1 are 300 steps of 1/30 s, so 10000000 µs.
    durationUs = av_rescale_q(stream->nb_frames, av_inv_q(stream->avg_frame_rate), kMicroseconds);
  }
  if (durationUs <= 0) {
    complain(path, "has no known length");
    return nullptr;
  }
  d->durationMs_ = static_cast<double>(durationUs) / 1000.0;
  return d;
}

LibavDecoder::~LibavDecoder() {
  sws_freeContext(scaler_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  avformat_close_input(&format_);
}

// Asks the codec for a picture first and feeds it one packet only when it wants more, since one
// packet may yield none or several.
bool LibavDecoder::decode(AVFrame& frame) {
  for (;;) {
    int r = avcodec_receive_frame(codec_, &frame);
    if (r == 0) return true;
    if (r != AVERROR(EAGAIN) || draining_) return false;  // the end, or a decoder gone wrong
    r = av_read_frame(format_, packet_);
    if (r < 0) {
      draining_ = true;  // the pictures the decoder still holds come out now
      // A null packet puts the codec into draining; a read error is treated like the end of the
      // file.
      avcodec_send_packet(codec_, nullptr);
      continue;
    }
    // A damaged packet is skipped: the next key picture repairs the video.
    if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
    // Packets of other streams land here too, and each must be released before the next read.
    av_packet_unref(packet_);
  }
}

bool LibavDecoder::next(AVFrame& frame) {
  if (primed_) {
    // av_frame_move_ref overwrites its target without freeing it, so old buffers would leak.
    av_frame_unref(&frame);
    av_frame_move_ref(&frame, primed_.get());
    primed_.reset();
    return true;
  }
  if (!decode(frame)) return false;
  std::int64_t pts = frame.best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) pts = frame.pts;
  if (pts == AV_NOPTS_VALUE) {
    const AVStream* stream = format_->streams[stream_];
    const AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : AVRational{30, 1};
    // One frame later than the last: at 30 fps with a 1/90000 time base, 3000 ticks.
    pts = lastPts_ + av_rescale_q(1, av_inv_q(rate), stream->time_base);
  }
  lastPts_ = pts;
  frame.pts = pts;  // from here on the picture's own time
  return true;
}

std::int64_t LibavDecoder::timeUs(const AVFrame& frame) const {
  // Rounded down, as the game clock rounds its frame times: a 30 fps video on
  // the 30 Hz clock then shows each picture on its own tick, none a tick late.
  return av_rescale_q_rnd(frame.pts - firstPts_, format_->streams[stream_]->time_base,
                          kMicroseconds, AV_ROUND_DOWN);
}

void LibavDecoder::convert(const AVFrame& frame, std::uint32_t* pixels) {
  // Keeps the scaler while size and format stay the same and replaces it when they change
  // mid-file; output is always width_ x height_.
  scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height,
                                 static_cast<AVPixelFormat>(frame.format), width_, height_,
                                 AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return;
  // Encoders mark HD video as BT.709; without a mark it is the SD standard.
  const int space = frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
  const int fullRange = frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
  // Set on every call, because a reused scaler may meet a frame with other colour marks. 1 << 16
  // is 1.0 in 16.16 fixed point: contrast and saturation unchanged.
  sws_setColorspaceDetails(scaler_, sws_getCoefficients(space), fullRange,
                           sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
  int strides[4] = {width_ * 4, 0, 0, 0};
  sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides);
}

// A failed seek returns before any state is touched. Flushing lets a drained codec accept packets
// again, and a still unread primed_ is dropped because the seek makes that picture decode anew.
// firstPts_ stays, so times count from the same origin.
bool LibavDecoder::rewind() {
  const AVStream* stream = format_->streams[stream_];
  const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  if (av_seek_frame(format_, stream_, start, AVSEEK_FLAG_BACKWARD) < 0) return false;
  avcodec_flush_buffers(codec_);
  draining_ = false;
  primed_.reset();
  lastPts_ = firstPts_;
  return true;
}

}  // namespace platform
