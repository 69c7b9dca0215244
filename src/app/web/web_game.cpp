#include "app/web/web_game.h"

#include <emscripten/html5.h>

#include <cmath>

#include "app/dump.h"
#include "app/web/entry.h"
#include "platform/web/web_store.h"

namespace app::web {

namespace {

engine::Renderer::Options rendererOptions() {
  engine::Renderer::Options options;
  // The page installs the font's measurer once for every world it runs (see
  // web_main.cpp), so a scenario measures text as the live game does.
  options.installTextMeasurer = false;
  return options;
}

}  // namespace

WebGame::WebGame(const std::string& canvasSelector)
    : stores_(platform::web::localStorageBackendFactory()),
      stage_(std::make_shared<engine::Stage>(context_.clock(), kDesignWidth, kDesignHeight)),
      canvas_(canvasSelector, kDesignWidth, kDesignHeight),
      renderer_(rendererOptions()),
      input_(*stage_, canvasSelector, canvas_.box()) {
  context_.setStores(&stores_);
  context_.setStage(stage_.get());
  entry_ = createEntry(stores_);
  stage_->addChild(entry_);
  loop_ = std::make_unique<platform::web::FrameLoop>([this](double ms) { frame(ms); });
}

WebGame::~WebGame() {
  loop_.reset();
  stage_->removeChildren();
  context_.setStage(nullptr);
  context_.setStores(nullptr);
}

void WebGame::frame(double elapsedMs) {
  const double start = emscripten_get_now();
  context_.clock().advanceUs(std::llround(elapsedMs * 1000));
  canvas_.makeCurrent();
  renderer_.render(*stage_, canvas_.pixelWidth(), canvas_.pixelHeight());
  const double end = emscripten_get_now();
  if (frames_ == 0) firstFrameAtMs_ = end;
  ++frames_;
  frameWorkMs_ += end - start;
}

nlohmann::json WebGame::model() {
  return makeDump("live", context_, stores_);
}

nlohmann::json WebGame::stats() const {
  const auto& box = canvas_.box();
  return {{"frames", frames_},
          {"firstFrameAtMs", firstFrameAtMs_},
          {"meanFrameWorkMs", frames_ ? frameWorkMs_ / static_cast<double>(frames_) : 0.0},
          {"canvas",
           {{"x", box.x},
            {"y", box.y},
            {"width", box.width},
            {"height", box.height},
            {"scale", box.scale},
            {"pixelWidth", canvas_.pixelWidth()},
            {"pixelHeight", canvas_.pixelHeight()}}}};
}

}  // namespace app::web
