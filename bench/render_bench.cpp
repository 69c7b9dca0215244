// Renderer benchmarks, each frame timed to glFinish over 400 frames after a
// warm-up, reported as median and 99th percentile:
//  - Sprites/*: a full-canvas background and 2000 sprites of 64 x 64 with
//    colour transforms, by our renderer and, as the baseline in the same run,
//    by SDL's own SDL_Renderer (GLES2 on the same context kind; it has colour
//    multipliers but no offsets, so it does a little less work per sprite);
//    Sprites_OurRenderer_Scaled draws them at 0.9, filtered.
//  - GoldenScene: every renderer feature at once; draw calls and overdraw.
//  - GoldenScene_Idle: the same scene at rest, its unchanged frames skipped
//    (what a screen costs while nothing on it moves).
//  - Startup: process-level set-up to the first finished frame.
// Runs without a display: SDL's offscreen driver.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/display/pixel_buffer.h"
#include "engine/display/shape.h"
#include "golden_scene.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/offscreen.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1600, kHeight = 901;
constexpr int kSprites = 2000, kSpriteSize = 64;
// The first 20 frames are run but left out of the percentiles, which then rest on 400 samples.
constexpr int kWarmUp = 20, kFrames = 400;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Percentiles {
  double median, p99;
};

// Takes a copy, since sorting would disturb the caller's list. 400 samples give indexes 200 and
// 396; the 5 start-up runs give 2 and 4, so their p99 is simply the slowest run. The list must not
// be empty.
Percentiles percentiles(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

// Deterministic positions, motion and colours shared by both renderers.
struct SpriteState {
  float x, y, dx, dy;
  double redMul, greenMul, blueMul, alpha;
  double redOff, greenOff;
};

// The fixed seed gives every caller the same sprites. The order of the next() calls is part of
// that: adding or moving one changes all the values drawn after it.
std::vector<SpriteState> makeSprites() {
  std::uint32_t seed = 12345;
  auto next = [&] {
    // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus. Dropping the low 8
    // bits, the least random ones, leaves 24, and dividing by 2^24 gives a value from 0 up to but
    // not including 1.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  std::vector<SpriteState> s(kSprites);
  for (auto& p : s) {
    // Leaving out the sprite's own size keeps it wholly on the canvas at the start: x is below
    // 1536 and y below 837.
    p.x = static_cast<float>(next() * (kWidth - kSpriteSize));
    p.y = static_cast<float>(next() * (kHeight - kSpriteSize));
    p.dx = static_cast<float>(next() * 4 - 2);
    p.dy = static_cast<float>(next() * 4 - 2);
    p.redMul = 0.5 + next() * 0.5;
    p.greenMul = 0.5 + next() * 0.5;
    p.blueMul = 0.5 + next() * 0.5;
    // About a quarter of the sprites are translucent, so both renderers have to blend whole
    // sprites and not just their edges.
    p.alpha = next() < 0.25 ? 0.6 : 1.0;
    p.redOff = next() * 80 - 20;
    p.greenOff = next() * 60 - 20;
  }
  return s;
}

// A sprite may pass an edge by less than one step before its direction flips, and the next step
// brings it back. The limits use the unscaled size, so scaled sprites follow the same paths.
void move(std::vector<SpriteState>& sprites) {
  for (auto& p : sprites) {
    p.x += p.dx;
    p.y += p.dy;
    if (p.x < 0 || p.x > kWidth - kSpriteSize) p.dx = -p.dx;
    if (p.y < 0 || p.y > kHeight - kSpriteSize) p.dy = -p.dy;
  }
}

// A round creature with transparent corners, as most game sprites are.
engine::PixelBuffer spritePicture() {
  engine::PixelBuffer b(kSpriteSize, kSpriteSize, true, 0);
  auto& px = b.mutablePixels();
  for (int y = 0; y < kSpriteSize; ++y)
    for (int x = 0; x < kSpriteSize; ++x) {
      // Distances are measured from pixel centres to the middle of the picture, hence the 0.5.
      const double dx = x + 0.5 - 32, dy = y + 0.5 - 32, d = std::sqrt(dx * dx + dy * dy);
      // Coverage falls from 1 to 0 between distances 29.5 and 30.5, a soft edge one pixel wide. At
      // distance 30 it is 0.5, stored as alpha 127.
      const double a = std::clamp(30.5 - d, 0.0, 1.0);
      // A dark ring lies beyond distance 27; inside it, rows 0 to 23 take the lighter shade and
      // the rest the darker one.
      const std::uint32_t shade = d > 27 ? 0x4a3222 : (dy < -8 ? 0xF7CF6B : 0xF2B84B);
      // The colour is not multiplied by alpha, which is what SDL_BLENDMODE_BLEND expects.
      px[static_cast<std::size_t>(y) * kSpriteSize + x] =
          (static_cast<std::uint32_t>(a * 255) << 24) | shade;
    }
  return b;
}

engine::PixelBuffer backgroundPicture() {
  engine::PixelBuffer b(kWidth, kHeight, false, 0);
  auto& px = b.mutablePixels();
  // Integer division keeps the channels in range: red goes from 120 to 219 down the picture and
  // green from 180 to 239 across it.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      px[static_cast<std::size_t>(y) * kWidth + x] =
          0xFF000000u | static_cast<std::uint32_t>(120 + y * 100 / kHeight) << 16 |
          static_cast<std::uint32_t>(180 + x * 60 / kWidth) << 8 | 230u;
  return b;
}

// Stays 0 until Sprites_SdlRenderer has finished. If that benchmark is filtered out or skipped,
// the speed-up counter is left out.
double sdlBaselineMedian = 0;

void report(benchmark::State& state, const std::vector<double>& frames) {
  const Percentiles p = percentiles(frames);
  state.counters["median_ms"] = p.median;
  state.counters["p99_ms"] = p.p99;
}

void Sprites_SdlRenderer(benchmark::State& state) {
  // Both hints are read when the renderer is created, so they come first. Asking for a driver by
  // name turns SDL's batching off by default, so it is asked for explicitly.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window =
      SDL_CreateWindow("baseline", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  // A failed window also leaves the renderer null, so one branch below handles both failures.
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    // The message is read before the clean-up, whose SDL calls could replace it.
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  auto texture = [&](const engine::PixelBuffer& b) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       b.width(), b.height());
    // The pitch is in bytes, four per pixel. ARGB8888 matches the buffers' packed 32-bit layout,
    // so the pixels need no conversion.
    SDL_UpdateTexture(t, nullptr, b.pixels().data(), b.width() * 4);
    return t;
  };
  SDL_Texture* background = texture(backgroundPicture());
  // The background is opaque and covers the canvas, so it can overwrite the last frame without
  // blending and no clear is needed.
  SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
  SDL_Texture* sprite = texture(spritePicture());
  SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
  auto sprites = makeSprites();
  std::vector<double> frames;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Moving the sprites is inside the timing here and in spritesByOurRenderer, so it weighs on
    // both sides alike.
    move(sprites);
    SDL_RenderCopy(renderer, background, nullptr, nullptr);
    for (const auto& p : sprites) {
      // The modulation belongs to the texture, which all sprites share, so it is set again before
      // each copy. A multiplier of 0.5 becomes 127.
      SDL_SetTextureColorMod(sprite, static_cast<Uint8>(p.redMul * 255),
                             static_cast<Uint8>(p.greenMul * 255),
                             static_cast<Uint8>(p.blueMul * 255));
      SDL_SetTextureAlphaMod(sprite, static_cast<Uint8>(p.alpha * 255));
      const SDL_FRect dst{p.x, p.y, kSpriteSize, kSpriteSize};
      SDL_RenderCopyF(renderer, sprite, nullptr, &dst);
    }
    // Batched copies may still be waiting inside SDL. Without this flush, glFinish would not wait
    // for them and the frame would look too cheap.
    SDL_RenderFlush(renderer);
    glFinish();
    const double t = ms(Clock::now() - t0);
    // Manual time is given in seconds. Warm-up frames count here too, so the library's own mean
    // includes them, unlike the counters.
    state.SetIterationTime(t / 1000);
    if (++frame > kWarmUp) frames.push_back(t);
  }
  report(state, frames);
  sdlBaselineMedian = percentiles(frames).median;
  // Textures go before their renderer, and the renderer before its window.
  SDL_DestroyTexture(sprite);
  SDL_DestroyTexture(background);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// `scale` other than 1 makes every sprite filtered, as scaled art is.
void spritesByOurRenderer(benchmark::State& state, double scale) {
  platform::OffscreenRenderer offscreen(kWidth, kHeight);
  engine::Clock clock;
  engine::Stage stage(clock, kWidth, kHeight);
  stage.addChild(
      std::make_shared<engine::Bitmap>(std::make_shared<engine::PixelBuffer>(backgroundPicture())));
  auto picture = std::make_shared<engine::PixelBuffer>(spritePicture());
  auto sprites = makeSprites();
  std::vector<std::shared_ptr<engine::Bitmap>> nodes;
  for (const auto& p : sprites) {
    // All the nodes share one picture and differ only in position, colour and alpha.
    auto b = std::make_shared<engine::Bitmap>(picture);
    b->scaleX = b->scaleY = scale;
    b->colorTransform.redMultiplier = p.redMul;
    b->colorTransform.greenMultiplier = p.greenMul;
    b->colorTransform.blueMultiplier = p.blueMul;
    b->colorTransform.redOffset = p.redOff;
    b->colorTransform.greenOffset = p.greenOff;
    b->alpha = p.alpha;
    stage.addChild(b);
    // This list runs parallel to `sprites`: node i takes the position of sprite i in every frame.
    nodes.push_back(b);
  }
  std::vector<double> frames;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    move(sprites);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      nodes[i]->x = sprites[i].x;
      nodes[i]->y = sprites[i].y;
    }
    offscreen.render(stage);
    offscreen.finish();
    const double t = ms(Clock::now() - t0);
    state.SetIterationTime(t / 1000);
    if (++frame > kWarmUp) frames.push_back(t);
  }
  report(state, frames);
  const auto stats = offscreen.stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["overdraw"] = stats.overdraw();
  state.counters["tinted_copies"] = stats.tintedCopies;
  // Above 1 means ours is faster: a median of 6 ms for SDL against 3 ms here gives 2.
  if (sdlBaselineMedian > 0)
    state.counters["speedup_vs_sdl"] = sdlBaselineMedian / percentiles(frames).median;
}

void Sprites_OurRenderer(benchmark::State& state) {
  spritesByOurRenderer(state, 1);
}

// The same sprites a little smaller, so each is sampled between texels;
// they cover less than the unscaled ones, so the ratio to SDL is not the
// same measure.
void Sprites_OurRenderer_Scaled(benchmark::State& state) {
  spritesByOurRenderer(state, 0.9);
}

void GoldenScene(benchmark::State& state) {
  platform::OffscreenRenderer offscreen(kWidth, kHeight);
  engine::Clock clock;
  auto stage = golden::buildScene(clock);
  // The first frame is drawn outside the loop and its figures are kept apart, so one-time work
  // does not blur those of the repeated frames.
  offscreen.render(*stage);
  offscreen.finish();
  const auto first = offscreen.stats();
  std::vector<double> frames;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    offscreen.render(*stage);
    offscreen.finish();
    const double t = ms(Clock::now() - t0);
    state.SetIterationTime(t / 1000);
    if (++frame > kWarmUp) frames.push_back(t);
  }
  report(state, frames);
  const auto stats = offscreen.stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["overdraw"] = stats.overdraw();
  state.counters["first_frame_draw_calls"] = first.drawCalls;
  state.counters["first_frame_overdraw"] = first.overdraw();
}

void GoldenScene_Idle(benchmark::State& state) {
  platform::OffscreenRenderer offscreen(kWidth, kHeight);
  // Apart from this switch, the set-up and loop match GoldenScene. The clock is never advanced in
  // either, so nothing moves between frames.
  offscreen.renderer().setSkipUnchangedFrames(true);
  engine::Clock clock;
  auto stage = golden::buildScene(clock);
  offscreen.render(*stage);
  offscreen.finish();
  std::vector<double> frames;
  int frame = 0, unchanged = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    offscreen.render(*stage);
    offscreen.finish();
    const double t = ms(Clock::now() - t0);
    state.SetIterationTime(t / 1000);
    // The sum covers the warm-up frames as well, so it is taken over 420 frames and not 400.
    unchanged += offscreen.stats().unchanged;
    if (++frame > kWarmUp) frames.push_back(t);
  }
  report(state, frames);
  state.counters["unchanged_frames"] = unchanged;
}

// From nothing to the golden scene's first finished frame: SDL video, the
// GLES context, shaders, fonts, the scene and its rasters.
void Startup_Offscreen(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      // Everything is built anew in this block on each run. The time is taken before the block
      // ends, so tearing it down is not counted.
      platform::OffscreenRenderer offscreen(kWidth, kHeight);
      engine::Clock clock;
      auto stage = golden::buildScene(clock);
      offscreen.render(*stage);
      offscreen.finish();
      const double t = ms(Clock::now() - t0);
      state.SetIterationTime(t / 1000);
      runs.push_back(t);
    }
  }
  report(state, runs);
}

// The same through the desktop window (hidden here, under the offscreen driver).
void Startup_Window(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      // The window holds on to the clock through its callback and is given the stage, so both are
      // declared first and outlive it.
      engine::Clock clock;
      engine::Stage stage(clock, kWidth, kHeight);
      platform::DesktopWindow window(
          platform::WindowOptions{platform::WindowSize{kWidth, kHeight}, false, "Pomvale", true},
          stage, [&clock](double ms) { clock.advance(ms); });
      // The scene draws into a buffer, which needs the window's renderer.
      auto scene = golden::buildScene(clock);
      while (scene->numChildren() > 0) stage.addChild(scene->childAt(0));
      window.frame(0);
      glFinish();
      const double t = ms(Clock::now() - t0);
      state.SetIterationTime(t / 1000);
      runs.push_back(t);
    }
  }
  report(state, runs);
}

// Registered first, so that its median is ready when our renderer's benchmarks compute their
// ratio.
BENCHMARK(Sprites_SdlRenderer)
    ->UseManualTime()
    ->Iterations(kWarmUp + kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Sprites_OurRenderer)
    ->UseManualTime()
    ->Iterations(kWarmUp + kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Sprites_OurRenderer_Scaled)
    ->UseManualTime()
    ->Iterations(kWarmUp + kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GoldenScene)
    ->UseManualTime()
    ->Iterations(kWarmUp + kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GoldenScene_Idle)
    ->UseManualTime()
    ->Iterations(kWarmUp + kFrames)
    ->Unit(benchmark::kMillisecond);
// No warm-up is dropped here, since the cost of setting up is the thing measured.
BENCHMARK(Startup_Offscreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Startup_Window)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before any benchmark starts SDL. The final 0 keeps a value already in the environment, so
  // another driver can be chosen from outside.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
