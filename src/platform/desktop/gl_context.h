#pragma once

#include <string>

struct SDL_Window;

namespace platform {

// SDL's video subsystem, started for as long as one of these lives.
class SdlVideo {
 public:
  // `driver` forces a video driver ("offscreen" for runs without a display).
  explicit SdlVideo(const char* driver = nullptr);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// A window with a current OpenGL ES 3.0 context that has depth and stencil.
// Throws std::runtime_error (with SDL's reason) when either cannot be made.
class GlWindow {
 public:
  struct Settings {
    std::string title = "Pomvale";
    int width = 640, height = 360;
    bool fullscreen = false;
    bool hidden = false;
    bool resizable = true;
  };
  explicit GlWindow(const Settings& settings);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  void makeCurrent();
  // Size in pixels of what GL draws into (differs from the window's size in
  // points on high-density screens).
  void drawableSize(int& width, int& height) const;
  void windowSize(int& width, int& height) const;
  // False when the driver refuses vertical sync.
  bool setVsync(bool on);
  void swap();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace platform
