/*
 * Runs the live game in the page: each animation frame steps the runtime by the elapsed time,
 * draws its stage into the canvas and adds to the timings that stats() reports. The renderer
 * exists only while the WebGL context does; the context callbacks drop and rebuild it, and the
 * game keeps stepping in between. model() and locate() read the same runtime that the frames
 * advance.
 */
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

// Members are built in the order the class declares them: the canvas comes first because the
// runtime takes its size from it, and the input needs both.
WebGame::WebGame(const std::string& canvasSelector, const PageOptions& options)
    : canvas_(canvasSelector, kDesignWidth, kDesignHeight),
      runtime_(runtimeOptions(options), canvas_.width(), canvas_.height(), liveServices()),
      renderer_(std::make_unique<engine::Renderer>(rendererOptions())),
      input_(runtime_.stage(), canvas_) {
  if (!options.filesDir.empty()) runtime_.context().setFilesDir(options.filesDir);
  // The clock counts in microseconds, so a hold at 1500 ms is kept as 1500000.
  if (options.holdAtMs) holdAtUs_ = *options.holdAtMs * 1000;
  entry_ = createEntry(runtime_, options.topLevel, options.miniGame);
  // Made after the entry, so a frame finds the game already on the stage.
  loop_ = std::make_unique<platform::web::FrameLoop>([this](double ms) { frame(ms); });
  // A lost context (the GPU reset, the tab's memory reclaimed) is given back
  // by the browser only when the page asks for it, as the lost handler does.
  emscripten_set_webglcontextlost_callback(canvasSelector.c_str(), this, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback(canvasSelector.c_str(), this, EM_FALSE,
                                               onContextRestored);
}

WebGame::~WebGame() {
  // The handlers hold a raw pointer to this object, so they are removed before it goes.
  emscripten_set_webglcontextlost_callback(canvas_.selector().c_str(), nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextrestored_callback(canvas_.selector().c_str(), nullptr, EM_FALSE,
                                               nullptr);
  // The loop's callback captures this object as well, so it goes before the members that frame()
  // uses.
  loop_.reset();
}

EM_BOOL WebGame::onContextLost(int, const void*, void* self) {
  // Its GL objects are gone already; deleting them now is harmless.
  static_cast<WebGame*>(self)->renderer_.reset();
  // Returning true makes Emscripten call preventDefault on the event, which is how a page asks for
  // its context back.
  return EM_TRUE;
}

EM_BOOL WebGame::onContextRestored(int, const void*, void* self) {
  auto& game = *static_cast<WebGame*>(self);
  // The renderer makes its GL objects in the current context, so this one must be made current
  // first.
  game.canvas_.makeCurrent();
  game.renderer_ = std::make_unique<engine::Renderer>(rendererOptions());
  ++game.contextsRestored_;
  return EM_TRUE;
}

void WebGame::frame(double elapsedMs) {
  const double start = emscripten_get_now();
  std::int64_t stepUs = std::llround(elapsedMs * 1000);
  // The last step is shortened to land exactly on the hold: with the hold at 5000000 and the clock
  // at 4990000, a step of 16667 becomes 10000, and later steps are 0. The lower bound covers a
  // clock already past the hold.
  if (holdAtUs_)
    stepUs = std::clamp<std::int64_t>(*holdAtUs_ - runtime_.clock().nowUs(), 0, stepUs);
  runtime_.step(stepUs);
  if (renderer_) {
    canvas_.makeCurrent();
    renderer_->render(runtime_.stage(), canvas_.pixelWidth(), canvas_.pixelHeight());
  }
  const double end = emscripten_get_now();
  if (frames_ == 0) firstFrameAtMs_ = end;
  // Zero means not stamped yet. Asking for at least one finished raster keeps early frames, when
  // nothing has been requested and so nothing is pending, from counting as ready.
  if (artReadyAtMs_ == 0 && runtime_.assets().cache().stats().rasterized > 0 &&
      runtime_.assets().pendingRasters() == 0)
    artReadyAtMs_ = end;
  ++frames_;
  frameWorkMs_ += end - start;
}

nlohmann::json WebGame::model() {
  return runtime_.dump("live");
}

nlohmann::json WebGame::locate(const std::string& path) {
  const auto node = runtime_.stage().find(path);
  if (!node) return nullptr;
  // The corner is converted by toPage, while the size is only scaled: at a fit of 0.5, a box 200
  // units wide is 100 CSS pixels wide.
  const engine::Rect r = node->bounds(nullptr);
  const auto topLeft = canvas_.toPage({r.x, r.y});
  return {{"x", topLeft.x},
          {"y", topLeft.y},
          {"width", r.width * canvas_.fit()},
          {"height", r.height * canvas_.fit()}};
}

nlohmann::json WebGame::stats() {
  nlohmann::json bars = nlohmann::json::array();
  for (const auto& bar : entry_->letterboxBars()) {
    // A bar without pixels is still listed, with a size of zero.
    const auto* pixels = bar->buffer().get();
    bars.push_back({{"x", bar->x},
                    {"y", bar->y},
                    {"width", pixels ? pixels->width() : 0},
                    {"height", pixels ? pixels->height() : 0}});
  }
  nlohmann::json canvas = nullptr;
  // The canvas stays null in the answer until the game has made its main container.
  if (const auto& main = entry_->mainCont)
    canvas = {{"x", main->x}, {"y", main->y}, {"scale", main->scaleX}};
  return {
      {"frames", frames_},
      {"firstFrameAtMs", firstFrameAtMs_},
      {"artReadyAtMs", artReadyAtMs_},
      {"meanFrameWorkMs", frames_ ? frameWorkMs_ / static_cast<double>(frames_) : 0.0},
      {"page",
       {{"x", canvas_.toPage({0, 0}).x}, {"y", canvas_.toPage({0, 0}).y}, {"fit", canvas_.fit()}}},
      {"window",
       {{"width", canvas_.width()},
        {"height", canvas_.height()},
        {"pixelWidth", canvas_.pixelWidth()},
        {"pixelHeight", canvas_.pixelHeight()}}},
      {"canvas", canvas},
      {"bars", bars},
      {"pendingRasters", runtime_.assets().pendingRasters()},
      {"audible", platform::web::WebSoundService::audible()},
      {"audioRunning", platform::web::WebSoundService::running()},
      {"contextLost", renderer_ == nullptr},
      {"contextsRestored", contextsRestored_},
      {"busyVoices", runtime_.sounds() ? runtime_.sounds()->busyVoices() : 0}};
}

}  // namespace app::web
