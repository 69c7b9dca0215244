// A frame of the knock-down game while a ball flies into its biggest level
// (level 5: 12 crates on 3 platforms): the world's step with its contacts and
// sounds, every crate's node following its body, the trail and the sky. Each
// iteration restarts the level and throws the same full pull; the counters
// give the median and 99th percentile frame over the three seconds after the
// throw, when most crates tumble at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/context.h"
#include "engine/display/stage.h"
#include "game/veiw/games/gameBirds/manager/LevelManager.h"
#include "game/veiw/games/gameBirds/screen/PlayScreen.h"
#include "game/veiw/games/gameBirds/screenObject/Background.h"

namespace {

constexpr int kFramesAfterThrow = 90;
constexpr double kThrowAngle = 165;  // degrees: up and to the right, into the middle stack

void BM_FrameDuringAThrowIntoTheBiggestLevel(benchmark::State& state) {
  engine::Context ctx;
  auto stage = std::make_shared<engine::Stage>(ctx.clock(), 1600, 901);
  ctx.setStage(stage.get());
  auto sky = std::make_shared<engine::Node>();
  stage->addChild(sky);
  game::Background background(sky);
  background.start();
  game::LevelManager levels;
  auto screen = std::make_shared<game::PlayScreen>();
  stage->addChild(screen);

  const double rad = kThrowAngle * 3.14159265358979323846 / 180;
  const engine::Point centre = game::PlayScreen::PELLET_BOW_CENTER;
  const engine::Point pull{centre.x + 80 * std::cos(rad), centre.y + 80 * std::sin(rad)};
  std::vector<double> frameUs;
  std::size_t boxesLeft = 0;
  for (auto _ : state) {
    screen->stopGame();
    screen->startGame(levels.levels().back(), levels.levelCount());
    stage->pointerDown(centre);
    stage->pointerMove(pull);
    stage->pointerUp(pull);
    for (int i = 0; i < kFramesAfterThrow; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      ctx.clock().advanceToNextFrame();
      const auto t1 = std::chrono::steady_clock::now();
      frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    boxesLeft = screen->boxesLeft();
  }
  std::sort(frameUs.begin(), frameUs.end());
  state.counters["median_us"] = frameUs[frameUs.size() / 2];
  state.counters["p99_us"] = frameUs[frameUs.size() * 99 / 100];
  state.counters["boxes_left"] = static_cast<double>(boxesLeft);
  screen->stopGame();
  background.stop();
  ctx.setStage(nullptr);
}
BENCHMARK(BM_FrameDuringAThrowIntoTheBiggestLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
