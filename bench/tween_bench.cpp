// What the tweens cost per frame when a whole crowd moves at once: 10,000 nodes,
// each with its own tween of x and alpha, and one frame tick of the game clock per
// iteration (the tick's handlers and its sample, where every tween is updated).
// The tweens are long enough never to end while measured.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/context.h"
#include "engine/display/node.h"
#include "engine/tween/tweens.h"

namespace {

constexpr int kTweens = 10'000;
constexpr double kLongSeconds = 1e6;

void BM_FrameOfTenThousandTweens(benchmark::State& state) {
  engine::Context ctx;
  std::vector<std::shared_ptr<engine::Node>> nodes;
  nodes.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    auto node = std::make_shared<engine::Node>();
    ctx.tweens().add(node, {{"x", 1600.0 - i % 1600}, {"alpha", 0}},
                     {.time = kLongSeconds, .delay = (i % 30) / 30.0});
    nodes.push_back(std::move(node));
  }
  for (int i = 0; i < 31; ++i) ctx.clock().advanceToNextFrame();  // every tween started
  for (auto _ : state) {
    ctx.clock().advanceToNextFrame();
    benchmark::DoNotOptimize(nodes.back()->x);
  }
  state.counters["tweens"] = static_cast<double>(ctx.tweens().size());
}
BENCHMARK(BM_FrameOfTenThousandTweens)->Unit(benchmark::kMicrosecond);

// The same crowd driven through getter and setter functions instead of in place.
void BM_FrameOfTenThousandAccessorTweens(benchmark::State& state) {
  engine::Context ctx;
  std::vector<std::shared_ptr<engine::Node>> nodes;
  nodes.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    auto node = std::make_shared<engine::Node>();
    engine::Node* n = node.get();
    ctx.tweens().add(
        node,
        std::vector<engine::TweenEnd>{
            {engine::TweenValue([n] { return n->x; }, [n](double v) { n->x = v; }, "x"), 1600},
            {engine::TweenValue([n] { return n->alpha; }, [n](double v) { n->alpha = v; }, "alpha"),
             0}},
        {.time = kLongSeconds});
    nodes.push_back(std::move(node));
  }
  ctx.clock().advanceToNextFrame();
  for (auto _ : state) {
    ctx.clock().advanceToNextFrame();
    benchmark::DoNotOptimize(nodes.back()->x);
  }
}
BENCHMARK(BM_FrameOfTenThousandAccessorTweens)->Unit(benchmark::kMicrosecond);

// Setting the crowd moving: adding 10,000 tweens, each to its own node.
void BM_AddTenThousandTweens(benchmark::State& state) {
  std::vector<std::shared_ptr<engine::Node>> nodes;
  for (int i = 0; i < kTweens; ++i) nodes.push_back(std::make_shared<engine::Node>());
  for (auto _ : state) {
    engine::Context ctx;
    for (const auto& node : nodes) {
      ctx.tweens().add(node, {{"x", 100}, {"alpha", 0}}, {.time = 1});
    }
    benchmark::DoNotOptimize(ctx.tweens().size());
  }
}
BENCHMARK(BM_AddTenThousandTweens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
