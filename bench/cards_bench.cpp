// The card pairs game's frame cost, each frame timed to glFinish over 400
// frames after a warm-up (median and 99th percentile):
//  - CardsBaseline: a plain scene, one full-canvas opaque picture such as the
//    care scene's background, the baseline of the ratios below.
//  - CardsStill: the host's 6 by 6 board at rest over that picture.
//  - CardsAllTurning: every one of the 36 cards turning over and back at once
//    under perspective, the worst the game can show (the rules only ever turn
//    two), with its draw calls and offscreen passes.
// Runs without a display: SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/context.h"
#include "engine/display/pixel_buffer.h"
#include "engine/display/stage.h"
#include "game/veiw/games/guess/guessChord/GuessChordSettings.h"
#include "game/veiw/games/guess/guessChord/Slicer.h"
#include "game/veiw/games/guess/guessChord/model/GuessChordModel.h"
#include "game/veiw/games/guess/guessChord/rotator/RotatorBase.h"
#include "platform/desktop/offscreen.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1600, kHeight = 901;
constexpr int kWarmUp = 20;
constexpr double kFrameMs = 1000.0 / 60;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Percentiles {
  double median, p99;
};

Percentiles percentiles(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

// A smooth full-size picture (no flat colour the renderer could shortcut).
std::shared_ptr<engine::PixelBuffer> gradient(int w, int h) {
  auto b = std::make_shared<engine::PixelBuffer>(w, h, false, 0);
  auto& px = b->mutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<std::size_t>(y) * w + x] = 0xFF000000u |
                                                static_cast<std::uint32_t>(90 + y * 150 / h) << 16 |
                                                static_cast<std::uint32_t>(200 - x * 120 / w) << 8 |
                                                static_cast<std::uint32_t>(60 + (x + y) % 160);
  return b;
}

class NoHost : public game::GuessChordHost {
 public:
  void userWasWn() override {}
};

struct CardsScene {
  explicit CardsScene(bool withBoard)
      : stage(std::make_shared<engine::Stage>(ctx.clock(), kWidth, kHeight)) {
    ctx.setStage(stage.get());
    stage->addChild(std::make_shared<engine::Bitmap>(gradient(kWidth, kHeight)));
    if (!withBoard) return;
    game::configureGuessChordModel();
    auto& model = game::GuessChordModel::getInstance();
    model.slicePic = gradient(628, 628);
    host = std::make_shared<engine::Node>();
    host->x = game::GuessChordSettings::HOST_X;
    host->y = game::GuessChordSettings::HOST_Y;
    host->scaleX = host->scaleY = game::GuessChordSettings::HOST_SCALE;
    stage->addChild(host);
    slicer = std::make_shared<game::Slicer>(owner);
    host->addChild(slicer);
    slicer->toCreate();
    ctx.clock().advance(1300);  // every card has appeared
  }
  ~CardsScene() {
    if (slicer) slicer->toDelete();
    ctx.setStage(nullptr);
  }
  // Keeps every card turning: over, back, over again.
  void turnAll() {
    for (const auto& card : game::GuessChordModel::getInstance().arSlice) {
      const auto& sost = card->settObj()->sost;
      if (sost == game::RotatorSettObj::SOST_CLOSE) card->toRotate(true);
      if (sost == game::RotatorSettObj::SOST_OPEN) card->toRotate(false);
    }
  }

  engine::Context ctx;
  std::shared_ptr<engine::Stage> stage;
  NoHost owner;
  std::shared_ptr<engine::Node> host;
  std::shared_ptr<game::Slicer> slicer;
};

double baselineP99 = 0;

void run(benchmark::State& state, bool withBoard, bool turning) {
  platform::OffscreenRenderer offscreen(kWidth, kHeight);
  CardsScene scene(withBoard);
  std::vector<double> frames;
  int frame = 0;
  for (auto _ : state) {
    if (turning) scene.turnAll();
    scene.ctx.clock().advance(kFrameMs);
    const auto t0 = Clock::now();
    offscreen.render(*scene.stage);
    offscreen.finish();
    const double t = ms(Clock::now() - t0);
    state.SetIterationTime(t / 1000);
    if (++frame > kWarmUp) frames.push_back(t);
  }
  const Percentiles p = percentiles(frames);
  state.counters["median_ms"] = p.median;
  state.counters["p99_ms"] = p.p99;
  const auto stats = offscreen.stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["offscreen_passes"] = stats.offscreenPasses;
  state.counters["overdraw"] = stats.overdraw();
  if (!withBoard) baselineP99 = p.p99;
  if (withBoard && baselineP99 > 0) state.counters["p99_vs_baseline"] = p.p99 / baselineP99;
}

void CardsBaseline(benchmark::State& state) {
  run(state, false, false);
}
void CardsStill(benchmark::State& state) {
  run(state, true, false);
}
void CardsAllTurning(benchmark::State& state) {
  run(state, true, true);
}

BENCHMARK(CardsBaseline)->UseManualTime()->Iterations(420)->Unit(benchmark::kMillisecond);
BENCHMARK(CardsStill)->UseManualTime()->Iterations(420)->Unit(benchmark::kMillisecond);
BENCHMARK(CardsAllTurning)->UseManualTime()->Iterations(420)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
