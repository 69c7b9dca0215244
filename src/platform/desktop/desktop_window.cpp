/*
 * Runs the window's loop and translates between its coordinates and the stage's. Each frame drains
 * SDL's events into the stage, runs the step callback, draws, swaps and reports its timing; `run`
 * then sleeps as the pacer asks and measures the time for the next step. Drawing and pointer input
 * both place the canvas with `fitCanvas`, so a press lands on what is seen there. The loop's state
 * lives in `Impl`, whose quit flag ends it.
 */
#include "platform/desktop/desktop_window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/display/shape.h"
#include "engine/render/image.h"
#include "engine/render/rasterizer.h"
#include "platform/desktop/frame_pacer.h"
#include "platform/desktop/gl_context.h"
#include "platform/desktop/key_names.h"
#include "platform/desktop/pointer_coalescer.h"

namespace platform {

// Both numbers must fill their side of the first x completely: "1280x720" passes, while "1280
// x720" fails because parsing stops at the space, before the x. An empty side or an overflowing
// number fails too.
std::optional<WindowSize> parseWindowSize(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  WindowSize s;
  const auto w = std::from_chars(text.data(), text.data() + x, s.width);
  const auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), s.height);
  if (w.ec != std::errc{} || w.ptr != text.data() + x || h.ec != std::errc{} ||
      h.ptr != text.data() + text.size() || s.width <= 0 || s.height <= 0)
    return std::nullopt;
  return s;
}

// The tighter side decides the scale: an 800x600 canvas on a 1280x720 display at 0.85 gets
// min(1088/800, 612/600) = 1.02, so 816x612. Canvas sizes must be above zero, since they are
// divisors.
WindowSize fitWindow(WindowSize display, double cw, double ch, double share) {
  const double scale = std::min(display.width * share / cw, display.height * share / ch);
  return {std::max(1, static_cast<int>(std::lround(cw * scale))),
          std::max(1, static_cast<int>(std::lround(ch * scale)))};
}

// An 800x600 canvas in a 1920x1080 framebuffer scales by 1.8 to 1440x1080 at (240, 0), leaving two
// bars of 240. The clamp keeps rounding from exceeding the framebuffer, whose sizes must not be
// negative.
engine::Viewport fitCanvas(double cw, double ch, int fbw, int fbh) {
  const double scale = std::min(fbw / cw, fbh / ch);
  const int w = std::clamp(static_cast<int>(std::lround(cw * scale)), 0, fbw);
  const int h = std::clamp(static_cast<int>(std::lround(ch * scale)), 0, fbh);
  return {(fbw - w) / 2, (fbh - h) / 2, w, h};
}

namespace {

// The window's icon: a small lion face, drawn like the rest of the game.
SDL_Surface* makeIcon() {
  engine::Graphics g;
  g.lineStyle(3, 0x4a3222);
  g.beginFill(0xD9822B);
  g.drawCircle(32, 32, 29);
  g.beginFill(0xF2B84B);
  g.drawCircle(32, 34, 19);
  g.noLine();
  g.beginFill(0x2b1a10);
  g.drawCircle(25, 30, 3.5);
  g.drawCircle(39, 30, 3.5);
  g.drawEllipse(28, 37, 8, 5);
  g.endFill();
  const auto raster = engine::render::rasterizeGraphics(g, 1, 1);
  const auto& img = raster.image;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(img.width) * img.height);
  // SDL blends a surface with straight alpha, so the colour must be separated from the alpha or
  // the smooth edges would come out dark.
  engine::render::unpremultiply(img.rgba.data(), argb.size(), true, argb.data());
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // The raster has its own origin, so each pixel is shifted back to the shape's coordinates;
      // what falls outside the 64x64 icon is dropped.
      const int tx = x + raster.originX, ty = y + raster.originY;
      if (tx < 0 || ty < 0 || tx >= 64 || ty >= 64) continue;
      // The pitch is in bytes and may include padding, so the row step is the pitch over four, not
      // the width.
      static_cast<std::uint32_t*>(s->pixels)[ty * (s->pitch / 4) + tx] =
          argb[static_cast<std::size_t>(y) * img.width + x];
    }
  return s;
}

// An explicit size wins. Otherwise the canvas is fitted into the first display's usable area, or
// into 1280x720 when SDL cannot report one.
WindowSize initialSize(const WindowOptions& o, double cw, double ch) {
  if (o.size) return *o.size;
  SDL_Rect usable{0, 0, 1280, 720};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    usable = {0, 0, 1280, 720};
  return fitWindow({usable.w, usable.h}, cw, ch);
}

// The refresh rate of the display the window is on; 0 when SDL does not know.
double refreshHz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// Whether an SDL event moves the pointer (and so may wait for the frame's last move).
bool isMotion(const SDL_Event& e) {
  return e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION;
}

}  // namespace

// Member order matters: SDL video starts before the window, whose size calculation asks for the
// display bounds, and the GL context exists before the renderer. Destruction runs in reverse, so
// the renderer goes while its context is still there.
struct DesktopWindow::Impl {
  Impl(const WindowOptions& o, engine::Stage& s, FrameStep st)
      : stage(s),
        step(std::move(st)),
        video(),
        window([&] {
          const WindowSize size = initialSize(o, s.stageWidth(), s.stageHeight());
          return GlWindow::Settings{o.title, size.width, size.height, o.fullscreen, o.hidden, true};
        }()),
        renderer(),
        pointer({[this](engine::Point p, bool fromMouse) {
                   // The stage takes the move first, because the cursor is chosen from what that
                   // move found. Touch moves leave the cursor alone.
                   stage.pointerMove(p);
                   if (fromMouse) updateCursor();
                 },
                 [this](engine::Point p) { stage.pointerDown(p); },
                 [this](engine::Point p) { stage.pointerUp(p); }}),
        opened(SDL_GetPerformanceCounter()),
        counterFrequency(static_cast<double>(SDL_GetPerformanceFrequency())) {
    vsync = window.setVsync(true);
    // Replaces the placeholder pacer: the refresh rate needs an existing window, and the pacer
    // needs to know whether vsync was granted.
    pacer = FramePacer(refreshHz(window.window()), vsync);
    if (SDL_Surface* icon = makeIcon()) {
      SDL_SetWindowIcon(window.window(), icon);
      SDL_FreeSurface(icon);
    }
    hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_StartTextInput();
  }
  ~Impl() {
    SDL_StopTextInput();
    if (hand) SDL_FreeCursor(hand);
    if (arrow) SDL_FreeCursor(arrow);
  }

  engine::Stage& stage;
  FrameStep step;
  SdlVideo video;
  GlWindow window;
  engine::Renderer renderer;
  PointerCoalescer pointer;
  bool vsync = false;
  FramePacer pacer{0, false};
  const Uint64 opened;
  const double counterFrequency;
  // Whether the last frame swapped (a minimised window draws nothing).
  bool swapped = false;
  bool quit = false;
  SDL_Cursor* hand = nullptr;
  SDL_Cursor* arrow = nullptr;
  bool handShown = false;
  // The touch now acting as the pointer; empty when there is none.
  std::optional<SDL_FingerID> finger;

  // Goes from window points to drawable pixels, then out of the bars into the stage. With an
  // 800x600 stage, a 960x540 window and a 1920x1080 drawable, (480, 270) becomes pixel (960, 540)
  // and then stage (400, 300). Points on the bars give coordinates outside the stage; a window or
  // canvas without area gives a default point.
  engine::Point toStage(double wx, double wy) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window.windowSize(ww, wh);
    window.drawableSize(dw, dh);
    if (ww <= 0 || wh <= 0) return {};
    const double px = wx * dw / ww, py = wy * dh / wh;
    const engine::Viewport vp = fitCanvas(stage.stageWidth(), stage.stageHeight(), dw, dh);
    if (vp.width <= 0 || vp.height <= 0) return {};
    return {(px - vp.x) * stage.stageWidth() / vp.width,
            (py - vp.y) * stage.stageHeight() / vp.height};
  }

  double nowMs() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - opened) * 1000.0 / counterFrequency;
  }

  // The hand over anything pressable: what the move just found under the
  // pointer, without a second hit test.
  void updateCursor() {
    bool button = false;
    const auto over = stage.hovered();
    // A pressable parent counts for its children, so the search climbs until a button is found or
    // the parents run out.
    for (engine::Node* n = over.get(); n && !button; n = n->parent()) button = n->buttonMode;
    if (button != handShown && hand && arrow) {
      SDL_SetCursor(button ? hand : arrow);
      handShown = button;
    }
  }
};

DesktopWindow::DesktopWindow(const WindowOptions& options, engine::Stage& stage, FrameStep step)
    : impl_(std::make_unique<Impl>(options, stage, std::move(step))) {}

DesktopWindow::~DesktopWindow() = default;

// Sets a flag and no more: when the step calls this, the frame in progress is still drawn before
// the loop ends.
void DesktopWindow::quit() {
  impl_->quit = true;
}
bool DesktopWindow::quitting() const {
  return impl_->quit;
}
bool DesktopWindow::vsync() const {
  return impl_->vsync;
}
engine::Renderer& DesktopWindow::renderer() {
  return impl_->renderer;
}
engine::Point DesktopWindow::toStage(double x, double y) const {
  return impl_->toStage(x, y);
}

WindowSize DesktopWindow::windowSize() const {
  WindowSize s;
  impl_->window.windowSize(s.width, s.height);
  return s;
}

bool DesktopWindow::pumpEvents() {
  Impl& m = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Keeps input in order: a move being held reaches the stage before the key, press or other
    // event that followed it.
    if (!isMotion(e)) m.pointer.flush();
    switch (e.type) {
      case SDL_QUIT:
        m.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusChanged.emit(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusChanged.emit(false);
        break;
      // Touches synthesise mouse events too; the finger events speak for them.
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          m.pointer.move(m.toStage(e.motion.x, e.motion.y), true);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          m.pointer.down(m.toStage(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          m.pointer.up(m.toStage(e.button.x, e.button.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger down is the pointer until it lifts.
        if (e.type == SDL_FINGERDOWN && !m.finger) m.finger = e.tfinger.fingerId;
        // Other fingers are ignored while one is the pointer. They do not take over when it lifts,
        // since a finger is adopted on its down event alone.
        if (!m.finger || *m.finger != e.tfinger.fingerId) break;
        const WindowSize ws = windowSize();
        // SDL gives finger positions as fractions of the window, so 0.5 in a 960 wide window is
        // point 480.
        const engine::Point p = m.toStage(e.tfinger.x * ws.width, e.tfinger.y * ws.height);
        if (e.type == SDL_FINGERDOWN) {
          // A finger can land far from the last pointer position, so the pointer is brought there
          // before the press.
          m.pointer.move(p, false);
          m.pointer.down(p);
        } else if (e.type == SDL_FINGERMOTION) {
          m.pointer.move(p, false);
        } else {
          m.pointer.up(p);
          m.finger.reset();
        }
        break;
      }
      case SDL_KEYDOWN:
        m.stage.keyDown(keyName(e.key.keysym.sym, e.key.keysym.mod));
        break;
      case SDL_TEXTINPUT:
        m.stage.textInput(e.text.text);
        break;
      default:
        break;
    }
  }
  // The queue may end on a move; it is delivered now so that this frame's step sees it.
  m.pointer.flush();
  return !m.quit;
}

bool DesktopWindow::frame(double elapsedMs) {
  Impl& m = *impl_;
  const double startMs = m.nowMs();
  m.swapped = false;
  if (!pumpEvents()) return false;
  // An empty step is allowed. A gap of 1000 ms is passed on as 250, and a negative one as 0.
  if (m.step) m.step(std::clamp(elapsedMs, 0.0, kMaxStepMs));
  int dw = 0, dh = 0;
  m.window.drawableSize(dw, dh);
  // Leaving here keeps `swapped` false, which makes `run` sleep instead of spinning. The step has
  // already run, so the game goes on, and it may have asked to quit.
  if (dw <= 0 || dh <= 0) return !m.quit;  // minimised: nothing to draw
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m.renderer.render(m.stage, dw, dh,
                    fitCanvas(m.stage.stageWidth(), m.stage.stageHeight(), dw, dh));
  // A swap that waits for the display is not the frame's work; one that
  // does not is where the drawing is finished.
  const bool swapWaits = !m.pacer.sleeps();
  const double swapStartMs = m.nowMs();
  m.window.swap();
  const double swapEndMs = m.nowMs();
  // This can switch the pacer to sleeping, so whether the swap waits was read beforehand and
  // describes the swap just made.
  m.pacer.swapped(swapEndMs);
  m.swapped = true;
  // With 6 ms up to the swap and 10 ms in it, the sample says 6 when the swap waits and 16 when it
  // does not.
  frameDrawn.emit({startMs, (swapWaits ? swapStartMs : swapEndMs) - startMs, m.renderer.stats()});
  return !m.quit;
}

void DesktopWindow::run() {
  Impl& m = *impl_;
  // Two starts are tracked: the real one measures elapsed time, and the planned one sets the pace.
  // The first frame steps by 0.
  double lastStartMs = m.nowMs();
  double paceStartMs = lastStartMs;
  double elapsed = 0;
  while (frame(elapsed)) {
    const double sleepMs = m.pacer.sleepMs(paceStartMs, m.nowMs(), m.swapped);
    if (sleepMs > 0)
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(sleepMs));
    // The game moves on by the real time between frames, whatever the pace.
    const double startMs = m.nowMs();
    // At 60 Hz without vsync, a frame begun at 100 and done at 106 sleeps about 10.7 ms. Waking at
    // 118 is near enough to the planned 116.7 for the next interval to count from there, while the
    // game still advances by the real 18 ms.
    paceStartMs = m.pacer.nextFrameStart(paceStartMs, startMs);
    elapsed = startMs - lastStartMs;
    lastStartMs = startMs;
  }
}

}  // namespace platform
