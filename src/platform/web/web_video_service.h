#pragma once

#include "engine/video/video_service.h"

namespace platform::web {

// Videos through an HTML video element: the browser decodes and plays the
// file in real time, and each new picture it shows is copied into the
// node's bitmap, which the renderer uploads as a texture. The size and the
// length come from the file itself (see mp4_info.h), so a missing or broken
// file gives no stream at once, as on the desktop.
class WebVideoService : public engine::VideoService {
 public:
  WebVideoService() = default;
  std::unique_ptr<engine::VideoStream> open(const std::string& path) override;
};

}  // namespace platform::web
