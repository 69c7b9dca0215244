#include "app/web/web_game.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "app/web/entry.h"
#include "platform/web/web_sound_service.h"

namespace app::web {

namespace {

engine::Renderer::Options rendererOptions() {
  engine::Renderer::Options options;
  // The runtime lays text out with the font already, for every world.
  options.installTextMeasurer = false;
  return options;
}

Options runtimeOptions(const PageOptions& page) {
  Options options;
  options.seed = page.seed;
  return options;
}

}  // namespace

WebGame::WebGame(const std::string& canvasSelector, const PageOptions& options)
    : canvas_(canvasSelector, kDesignWidth, kDesignHeight),
      runtime_(runtimeOptions(options), canvas_.width(), canvas_.height(), liveServices()),
      renderer_(rendererOptions()),
      input_(runtime_.stage(), canvasSelector) {
  if (!options.filesDir.empty()) runtime_.context().setFilesDir(options.filesDir);
  if (options.holdAtMs) holdAtUs_ = *options.holdAtMs * 1000;
  entry_ = createEntry(runtime_, options.topLevel, options.miniGame);
  loop_ = std::make_unique<platform::web::FrameLoop>([this](double ms) { frame(ms); });
}

WebGame::~WebGame() {
  loop_.reset();
}

void WebGame::frame(double elapsedMs) {
  const double start = emscripten_get_now();
  std::int64_t stepUs = std::llround(elapsedMs * 1000);
  if (holdAtUs_)
    stepUs = std::clamp<std::int64_t>(*holdAtUs_ - runtime_.clock().nowUs(), 0, stepUs);
  runtime_.clock().advanceUs(stepUs);
  if (auto* sounds = runtime_.sounds()) sounds->pump();
  runtime_.assets().poll();
  canvas_.makeCurrent();
  renderer_.render(runtime_.stage(), canvas_.pixelWidth(), canvas_.pixelHeight());
  const double end = emscripten_get_now();
  if (frames_ == 0) firstFrameAtMs_ = end;
  if (artReadyAtMs_ == 0 && runtime_.assets().cache().stats().rasterized > 0 &&
      runtime_.assets().pendingRasters() == 0)
    artReadyAtMs_ = end;
  ++frames_;
  frameWorkMs_ += end - start;
}

nlohmann::json WebGame::model() {
  return runtime_.dump("live");
}

nlohmann::json WebGame::stats() {
  nlohmann::json bars = nlohmann::json::array();
  for (const auto& bar : entry_->letterboxBars()) {
    const auto* pixels = bar->buffer().get();
    bars.push_back({{"x", bar->x},
                    {"y", bar->y},
                    {"width", pixels ? pixels->width() : 0},
                    {"height", pixels ? pixels->height() : 0}});
  }
  nlohmann::json canvas = nullptr;
  if (const auto& main = entry_->mainCont)
    canvas = {{"x", main->x}, {"y", main->y}, {"scale", main->scaleX}};
  return {{"frames", frames_},
          {"firstFrameAtMs", firstFrameAtMs_},
          {"artReadyAtMs", artReadyAtMs_},
          {"meanFrameWorkMs", frames_ ? frameWorkMs_ / static_cast<double>(frames_) : 0.0},
          {"window",
           {{"width", canvas_.width()},
            {"height", canvas_.height()},
            {"pixelWidth", canvas_.pixelWidth()},
            {"pixelHeight", canvas_.pixelHeight()}}},
          {"canvas", canvas},
          {"bars", bars},
          {"pendingRasters", runtime_.assets().pendingRasters()},
          {"audible", platform::web::WebSoundService::audible()},
          {"busyVoices", runtime_.sounds() ? runtime_.sounds()->busyVoices() : 0}};
}

}  // namespace app::web
