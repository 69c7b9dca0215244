// The desktop host: option parsing, window fitting, key names, and the main
// loop's input and timing, driven through SDL's offscreen driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/display/shape.h"
#include "engine/display/text_field.h"
#include "engine/time/clock.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/key_names.h"
#include "platform/desktop/png.h"

namespace {

using namespace platform;

// Both numbers must be positive and the text must hold nothing else: a stray space or a third
// number gives an empty result, not a size read from the part that fits.
TEST(WindowOptions, ParsesSizes) {
  struct Case {
    const char* text;
    std::optional<WindowSize> size;
  };
  const Case cases[] = {
      {"1280x720", WindowSize{1280, 720}},
      {"800X451", WindowSize{800, 451}},
      {"1280", std::nullopt},
      {"x720", std::nullopt},
      {"0x720", std::nullopt},
      {"-5x10", std::nullopt},
      {"12x34x5", std::nullopt},
      {"12 x34", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseWindowSize(c.text), c.size) << c.text;
}

// The window takes 0.85 of the display on the side that runs out first, and the other side follows
// from the canvas shape, rounded. For 1920 x 1080 the height is 1080 * 0.85 = 918 and the width
// 918 * 1600 / 901 = 1630.2, so 1630.
TEST(WindowOptions, FitsTheCanvasShape) {
  // Limited by the height on a wide display, by the width on a tall one.
  EXPECT_EQ(fitWindow({1920, 1080}, 1600, 901, 0.85), (WindowSize{1630, 918}));
  EXPECT_EQ(fitWindow({1000, 2000}, 1600, 901, 0.85), (WindowSize{850, 479}));
  const engine::Viewport wide = fitCanvas(1600, 901, 2000, 901);
  EXPECT_EQ(wide.x, 200);
  EXPECT_EQ(wide.y, 0);
  EXPECT_EQ(wide.width, 1600);
  EXPECT_EQ(wide.height, 901);
  // At half scale the height is 450.5, which rounds up to 451; the spare 349 halves to 174.5 and
  // the offset is the whole 174.
  const engine::Viewport tall = fitCanvas(1600, 901, 800, 800);
  EXPECT_EQ(tall.width, 800);
  EXPECT_EQ(tall.height, 451);
  EXPECT_EQ(tall.y, 174);
}

// Shift and Caps Lock cancel each other for letters, while Shift leaves the digit 1 as it is.
// Letters beyond ASCII come out as UTF-8, so 0xE9 becomes two bytes.
TEST(KeyNames, FollowTheWebNames) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    const char* name;
  };
  const Case cases[] = {
      {SDLK_RETURN, 0, "Enter"},
      {SDLK_KP_ENTER, 0, "Enter"},
      {SDLK_BACKSPACE, 0, "Backspace"},
      {SDLK_LEFT, 0, "ArrowLeft"},
      {SDLK_DOWN, 0, "ArrowDown"},
      {SDLK_ESCAPE, 0, "Escape"},
      {SDLK_F5, 0, "F5"},
      {SDLK_LSHIFT, 0, "Shift"},
      {SDLK_a, 0, "a"},
      {SDLK_a, KMOD_LSHIFT, "A"},
      {SDLK_a, KMOD_CAPS, "A"},
      {SDLK_a, KMOD_CAPS | KMOD_SHIFT, "a"},
      {SDLK_SPACE, 0, " "},
      {SDLK_1, KMOD_SHIFT, "1"},
      {0xE9, 0, "\xC3\xA9"},
      {0xE9, KMOD_SHIFT, "\xC3\x89"},
      {SDLK_APPLICATION, 0, "Unidentified"},
  };
  for (const auto& c : cases) EXPECT_EQ(keyName(c.key, c.mod), c.name) << c.key;
}

TEST(Png, RoundTripsEveryChannel) {
  engine::PixelBuffer b(3, 2, true, 0);
  // The values mix opaque, half, nearly clear and fully clear alpha, and 0x000000FF has blue under
  // an alpha of 0, a value that multiplying by alpha would wipe out.
  const std::uint32_t colours[6] = {0xFFFF0000, 0x8000FF00, 0x000000FF,
                                    0x12345678, 0xFFFFFFFF, 0x01020304};
  for (int i = 0; i < 6; ++i) b.setPixel32(i % 3, i / 3, colours[i]);
  const std::string path = ::testing::TempDir() + "round_trip.png";
  ASSERT_TRUE(savePng(b, path));
  const auto back = loadPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels(), b.pixels());
  std::remove(path.c_str());
  EXPECT_FALSE(loadPng(path));
}

// A hidden 800 x 451 window: half the canvas size, so window points map to
// stage units times two.
class LoopTest : public ::testing::Test {
 protected:
  LoopTest()
      : window(WindowOptions{WindowSize{800, 451}, false, "Pomvale", true}, stage,
               [this](double ms) {
                 ++steps;
                 clock.advance(ms);
               }) {}

  // SDL copies the event into its queue, so a test may change and push the same variable again.
  // Nothing reaches the stage until pumpEvents() or frame() runs.
  static void push(SDL_Event e) { SDL_PushEvent(&e); }
  static SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
    return e;
  }

  // The order matters: the window is built with the stage and a callback that uses the clock and
  // the counter, so these come first and, being destroyed in reverse order, outlive it.
  engine::Clock clock;
  engine::Stage stage{clock, 1600, 901};
  int steps = 0;
  DesktopWindow window;
};

TEST_F(LoopTest, MouseAndTouchBecomeThePointerInStageUnits) {
  auto button = std::make_shared<engine::Shape>();
  button->graphics().beginFill(0xFF0000);
  button->graphics().drawRect(100, 100, 200, 200);
  stage.addChild(button);
  std::vector<engine::Point> clicks;
  auto sub = button->onPointer(engine::events::kClick,
                               [&](engine::PointerEvent& e) { clicks.push_back(e.stagePoint()); });
  ASSERT_EQ(window.windowSize(), (WindowSize{800, 451}));

  // The click is reported where the button was released: window x 101 becomes 202. For y, 75 * 901
  // / 451 is about 149.8, hence the wider tolerance.
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 75));
  push(mouseButton(SDL_MOUSEBUTTONUP, 101, 75));
  // A touch's own mouse echo is ignored; the finger is the pointer.
  SDL_Event echo = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
  echo.button.which = SDL_TOUCH_MOUSEID;
  push(echo);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  // SDL gives finger positions as shares of the window, so 0.125 * 1600 = 200 and 0.3 * 901 =
  // 270.3, inside the button's 100 to 300.
  finger.tfinger.x = 0.125f;
  finger.tfinger.y = 0.3f;
  push(finger);
  finger.type = SDL_FINGERUP;
  push(finger);
  ASSERT_TRUE(window.pumpEvents());

  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_NEAR(clicks[0].x, 202, 0.01);
  EXPECT_NEAR(clicks[0].y, 150, 0.5);
  EXPECT_NEAR(clicks[1].x, 200, 0.01);
  EXPECT_NEAR(clicks[1].y, 0.3 * 901, 1.0);
  EXPECT_FALSE(stage.pointerIsDown());
}

TEST_F(LoopTest, AFramesMovesReachTheStageOnceAndBeforeEachPress) {
  std::vector<std::string> seen;
  auto record = [&](const char* what) {
    return stage.onPointer(what, [&seen, what](engine::PointerEvent& e) {
      seen.push_back(std::string(what) + " " + std::to_string(std::lround(e.stagePoint().x)));
    });
  };
  engine::SubscriptionBag subs;
  subs.add(record(engine::events::kPointerMove));
  subs.add(record(engine::events::kPointerDown));
  auto motion = [](int x) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = 50;
    return e;
  };
  // Twenty moves wait as one: the press at 300 first sends the last of them, 20, as 40. The moves
  // after the press wait again, and 302 goes out as 604 when the events run out.
  for (int x = 1; x <= 20; ++x) push(motion(x));
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 50));  // the press at once elsewhere
  push(motion(301));
  push(motion(302));
  ASSERT_TRUE(window.pumpEvents());
  EXPECT_EQ(seen,
            (std::vector<std::string>{"pointerMove 40", "pointerDown 600", "pointerMove 604"}));
}

TEST_F(LoopTest, KeysAndTypedTextReachTheFocusedField) {
  auto field = std::make_shared<engine::TextField>();
  field->editable = true;
  stage.addChild(field);
  stage.setFocus(field);
  std::vector<std::string> keys;
  auto sub = stage.on<engine::KeyEvent>(engine::events::kKeyDown,
                                        [&](engine::KeyEvent& e) { keys.push_back(e.key()); });
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The event holds a fixed array, so the copy is bounded. The é takes two bytes in UTF-8, and one
  // Backspace must remove both to leave "Zo".
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "Zoé");
  push(text);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_BACKSPACE;
  push(key);
  ASSERT_TRUE(window.pumpEvents());
  EXPECT_EQ(field->text(), "Zo");
  EXPECT_EQ(keys, std::vector<std::string>{"Backspace"});
}

TEST_F(LoopTest, FramesStepTheGameByRealTimeWithinALimit) {
  ASSERT_TRUE(window.frame(40));
  EXPECT_DOUBLE_EQ(clock.nowMs(), 40);
  EXPECT_EQ(clock.frameCount(), 1u);          // a tick at 33.3 ms
  ASSERT_TRUE(window.frame(10 * 60 * 1000));  // ten minutes stalled
  EXPECT_DOUBLE_EQ(clock.nowMs(), 40 + DesktopWindow::kMaxStepMs);
  std::vector<engine::FrameSample> drawn;
  auto sub = window.frameDrawn.connect([&](const engine::FrameSample& f) { drawn.push_back(f); });
  ASSERT_TRUE(window.frame(10));
  // One step per frame, even for the stalled one: time beyond the limit is dropped, not made up in
  // further steps.
  EXPECT_EQ(steps, 3);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_GE(drawn[0].workMs, 0);
  EXPECT_EQ(drawn[0].render.framebufferPixels, 800 * 451);
}

TEST_F(LoopTest, FocusNoticesAndQuit) {
  std::vector<bool> focus;
  auto sub = window.focusChanged.connect([&](bool on) { focus.push_back(on); });
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(e);
  ASSERT_TRUE(window.pumpEvents());
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  // The quit event makes the frame that reads it return false, which is the caller's sign to leave
  // the loop.
  EXPECT_FALSE(window.frame(16));
  EXPECT_TRUE(window.quitting());
}

}  // namespace
