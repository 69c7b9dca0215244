// Pointer hit testing and per-frame traversal over a 5,000-node tree, the size
// of a busy screen (a match-three board with its effects, say).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/context.h"
#include "engine/display/shape.h"
#include "engine/display/stage.h"

namespace {

// 50 panels of 10 rows of 10 shapes: 5,050 nodes below the stage.
struct Scene {
  Scene() : stage(std::make_shared<engine::Stage>(ctx.clock(), 1600, 901)) {
    for (int p = 0; p < 50; ++p) {
      auto panel = std::make_shared<engine::Node>();
      panel->x = (p % 10) * 160;
      panel->y = (p / 10) * 180;
      panel->rotation = p % 3 == 0 ? 5 : 0;
      for (int i = 0; i < 100; ++i) {
        auto s = std::make_shared<engine::Shape>();
        s->graphics().beginFill(0x336699);
        s->graphics().drawRoundRect(0, 0, 14, 16, 6);
        s->x = (i % 10) * 16;
        s->y = (i / 10) * 18;
        panel->addChild(s);
      }
      stage->addChild(panel);
    }
  }
  engine::Context ctx;
  std::shared_ptr<engine::Stage> stage;
};

void BM_PointerTargetIn5000Nodes(benchmark::State& state) {
  Scene scene;
  int hits = 0;
  std::uint64_t i = 0;
  for (auto _ : state) {
    const engine::Point p{static_cast<double>((i * 7919) % 1600),
                          static_cast<double>((i * 104729) % 901)};
    hits += scene.stage->pointerTargetAt(p) != nullptr;
    ++i;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PointerTargetIn5000Nodes);

void BM_FrameTraversalOf5000Nodes(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.stage->advanceFrames();
}
BENCHMARK(BM_FrameTraversalOf5000Nodes);

}  // namespace

BENCHMARK_MAIN();
