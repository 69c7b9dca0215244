#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/context.h"
#include "engine/display/stage.h"
#include "engine/render/renderer.h"
#include "engine/store/local_store.h"
#include "platform/web/frame_loop.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_input.h"

namespace app::web {

// The game running in the page: its world on the browser's clock, saves in
// localStorage, drawn into the canvas on every animation frame, fed by the
// page's pointer and keys. It lives as long as the page.
class WebGame {
 public:
  explicit WebGame(const std::string& canvasSelector);
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // A dump of the live game, as a scenario's dump step gives it.
  nlohmann::json model();
  // Frames drawn, when the first one was, what one costs, and the canvas's place.
  nlohmann::json stats() const;

 private:
  void frame(double elapsedMs);

  engine::Context context_;
  engine::StoreRegistry stores_;
  std::shared_ptr<engine::Stage> stage_;
  platform::web::WebCanvas canvas_;
  engine::Renderer renderer_;
  std::shared_ptr<engine::Node> entry_;
  platform::web::WebInput input_;
  std::uint64_t frames_ = 0;
  double firstFrameAtMs_ = 0;
  double frameWorkMs_ = 0;
  std::unique_ptr<platform::web::FrameLoop> loop_;
};

}  // namespace app::web
