#include "platform/web/browser_rasterizer.h"

#include <cstdint>
#include <vector>

extern "C" {
int pomvale_art_open();
void pomvale_art_close(int queue);
void pomvale_art_submit(int queue, int job, const char* svg, int width, int height);
int pomvale_art_next(int queue, int* width, int* height);
void pomvale_art_take(int queue, int job, std::uint32_t* argb);
}

namespace platform::web {

BrowserRasterizer::BrowserRasterizer() : queue_(pomvale_art_open()) {}

BrowserRasterizer::~BrowserRasterizer() {
  pomvale_art_close(queue_);
}

std::shared_ptr<engine::PixelBuffer> BrowserRasterizer::rasterize(const engine::ArtRequest&) {
  // Never on the spot in a browser (see canRasterizeNow).
  return nullptr;
}

void BrowserRasterizer::submit(engine::ArtRequest request, Done done) {
  if (request.width <= 0 || request.height <= 0) {
    done(nullptr);
    return;
  }
  const int job = nextJob_++;
  waiting_.emplace(job, std::move(done));
  pomvale_art_submit(queue_, job, request.svg.c_str(), request.width, request.height);
}

void BrowserRasterizer::poll() {
  // What a `done` does may submit more work: only what was finished when the
  // poll began is handed over, the rest waits for the next frame.
  std::vector<std::pair<Done, std::shared_ptr<engine::PixelBuffer>>> ready;
  int width = 0, height = 0;
  for (int job; (job = pomvale_art_next(queue_, &width, &height)) > 0;) {
    auto it = waiting_.find(job);
    if (it == waiting_.end()) continue;
    std::shared_ptr<engine::PixelBuffer> pixels;
    if (width > 0 && height > 0) {
      pixels = std::make_shared<engine::PixelBuffer>(width, height, true, 0);
      pomvale_art_take(queue_, job, pixels->mutablePixels().data());
    } else {
      pomvale_art_take(queue_, job, nullptr);
    }
    ready.emplace_back(std::move(it->second), std::move(pixels));
    waiting_.erase(it);
  }
  for (auto& [done, pixels] : ready) done(std::move(pixels));
}

}  // namespace platform::web
