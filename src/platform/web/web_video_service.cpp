/*
 * Plays a film through a page element known here by an integer handle. Opening reads the size and
 * length from the file first, and only then asks the page for an element. The stream answers
 * questions of size and length from what was read, and passes pictures, rewinds and closing on by
 * handle.
 */
#include "platform/web/web_video_service.h"

#include <cstdint>

#include "platform/web/mp4_info.h"

extern "C" {
int pomvale_video_open(const char* path);
void pomvale_video_close(int video);
int pomvale_video_present(int video, double ms, std::uint32_t* argb, int width, int height);
void pomvale_video_rewind(int video);
}

namespace platform::web {

namespace {

class ElementStream : public engine::VideoStream {
 public:
  // Takes over the handle: the destructor closes it, so no two streams may share one.
  ElementStream(int element, const Mp4Info& info) : element_(element), info_(info) {}
  ~ElementStream() override { pomvale_video_close(element_); }

  int width() const override { return info_.width; }
  int height() const override { return info_.height; }
  double durationMs() const override { return info_.durationMs; }

  bool present(double ms, engine::PixelBuffer& target) override {
    // The page gets a bare pointer and the film's size, so a buffer of another size must be
    // refused here.
    if (target.width() != info_.width || target.height() != info_.height) return false;
    // Asks the element first, so an unchanged picture bumps no texture.
    if (!pomvale_video_present(element_, ms, nullptr, info_.width, info_.height)) return false;
    return pomvale_video_present(element_, ms, target.mutablePixels().data(), info_.width,
                                 info_.height) != 0;
  }

  void rewind() override { pomvale_video_rewind(element_); }

 private:
  int element_;
  Mp4Info info_;
};

}  // namespace

std::unique_ptr<engine::VideoStream> WebVideoService::open(const std::string& path) {
  const auto info = readMp4Info(path);
  if (!info) return nullptr;
  const int element = pomvale_video_open(path.c_str());
  if (element <= 0) return nullptr;
  return std::make_unique<ElementStream>(element, *info);
}

}  // namespace platform::web
