#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <emscripten/html5.h>

#include <nlohmann/json.hpp>

#include "app/runtime.h"
#include "engine/render/renderer.h"
#include "game/Pomvale.h"
#include "platform/web/frame_loop.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_input.h"

namespace app::web {

// How the page runs its game (from the page's address, see web/index.html).
struct PageOptions {
  // The game is the page itself, not content of a host page.
  bool topLevel = true;
  // The random source's seed, as the desktop's --seed.
  std::optional<std::uint64_t> seed;
  // Where the application's own files are, when not where the build put them.
  std::string filesDir;
  // The game's clock stops at this time (ms): a picture of one moment of the
  // game, to hold beside the desktop's of the same moment.
  std::optional<std::int64_t> holdAtMs;
  // One mini-game alone on the canvas, as the desktop's --mini-game.
  std::string miniGame;
};

// The game running in the page: its world on the browser's clock, saves in
// localStorage, drawn into the canvas on every animation frame, fed by the
// page's pointer and keys. It lives as long as the page.
class WebGame {
 public:
  WebGame(const std::string& canvasSelector, const PageOptions& options);
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // What a host's run() does: the game starts (once).
  void run() { entry_->run(); }
  bool started() const { return entry_->started(); }

  // A dump of the live game, as a scenario's dump step gives it.
  nlohmann::json model();
  // Frames drawn, when the first one was and when the art of the screen was
  // all there, what a frame costs, the window and the game's place in it.
  nlohmann::json stats();
  // Where the node at a name path (as scenarios name nodes) is in the page,
  // {x, y, width, height} in CSS pixels; null when there is none.
  nlohmann::json locate(const std::string& path);

 private:
  void frame(double elapsedMs);
  static EM_BOOL onContextLost(int, const void*, void* self);
  static EM_BOOL onContextRestored(int, const void*, void* self);

  platform::web::WebCanvas canvas_;
  Runtime runtime_;
  // Rebuilt when the browser gives back a lost WebGL context: the textures
  // and atlas pages it held went with the old one. None while it is lost.
  std::unique_ptr<engine::Renderer> renderer_;
  std::uint64_t contextsRestored_ = 0;
  std::shared_ptr<game::Pomvale> entry_;
  platform::web::WebInput input_;
  std::uint64_t frames_ = 0;
  double firstFrameAtMs_ = 0;
  double artReadyAtMs_ = 0;
  double frameWorkMs_ = 0;
  std::optional<std::int64_t> holdAtUs_;
  std::unique_ptr<platform::web::FrameLoop> loop_;
};

}  // namespace app::web
