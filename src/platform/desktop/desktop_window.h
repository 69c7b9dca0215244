#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/core/subscription.h"
#include "engine/display/stage.h"
#include "engine/render/frame_stats.h"
#include "engine/render/renderer.h"
#include "engine/time/clock.h"

namespace platform {

struct WindowSize {
  int width = 0, height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// How the app wants its window (from `--window WxH` and `--fullscreen`).
struct WindowOptions {
  // Size in points; empty: the canvas fitted into about 85% of the display.
  std::optional<WindowSize> size;
  bool fullscreen = false;
  std::string title = "Pomvale";
  // Hidden windows serve tests that drive the loop without showing anything.
  bool hidden = false;
};

// "1280x720" -> {1280, 720}; nothing for anything malformed or not positive.
std::optional<WindowSize> parseWindowSize(std::string_view text);
// The largest size of the canvas's shape within `share` of the display area.
WindowSize fitWindow(WindowSize display, double canvasWidth, double canvasHeight,
                     double share = 0.85);
// Where the canvas goes in a framebuffer: as large as fits, centred, the
// rest left as bars.
engine::Viewport fitCanvas(double canvasWidth, double canvasHeight, int framebufferWidth,
                           int framebufferHeight);

// The game's desktop window: SDL2 with an OpenGL ES 3.0 context, vsync (or
// sleeps at the display's pace where the swap does not wait), mouse and touch
// as the pointer, keys and typed text, and the main loop.
class DesktopWindow {
 public:
  // The clock is never advanced by more than this per rendered frame, so a
  // stalled window does not make the game rush through minutes.
  static constexpr double kMaxStepMs = 250;

  // What a frame does between its input and its picture: moves the game on
  // by the time since the last frame (in ms, within kMaxStepMs).
  using FrameStep = std::function<void(double elapsedMs)>;

  // Throws std::runtime_error when no window or context can be made.
  DesktopWindow(const WindowOptions& options, engine::Stage& stage, FrameStep step);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Frames until the window is closed or quit() is called: each one handles
  // input, steps the game by the real time since the last one, draws and
  // waits for the display (its swap, or a sleep for the rest of the
  // display's interval).
  void run();
  void quit();
  bool quitting() const;

  // One frame of the loop, with the elapsed time given (run() measures it).
  // Returns false once the window is to close.
  bool frame(double elapsedMs);
  // Handles pending input only; false once the window is to close. Of the
  // pointer's moves only the last before each press, release or other event
  // reaches the stage.
  bool pumpEvents();

  // Stage coordinates of a point given in window coordinates (points).
  engine::Point toStage(double windowX, double windowY) const;
  WindowSize windowSize() const;
  bool vsync() const;
  engine::Renderer& renderer();

  // True when the window gains the keyboard focus, false when it loses it.
  engine::Signal<bool> focusChanged;
  // After each drawn frame: when it began and how long its work took, in ms
  // since the window opened, with what the renderer did.
  engine::Signal<const engine::FrameSample&> frameDrawn;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
