// The asset library's costs: reading the art at start-up (structure only),
// building a symbol's timeline on first use, making instances, and drawing a
// 60-shape animal-sized symbol into pixels with librsvg at 1x and 2x.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/assets/asset_library.h"
#include "platform/desktop/art/rsvg_rasterizer.h"

namespace {

// A figure of 60 shapes in the game's style: outlined, shaded, a gradient,
// eyes made of reused parts.
std::string sixtyShapes() {
  std::string s =
      R"svg(<svg xmlns="http://www.w3.org/2000/svg"><defs>
      <radialGradient id="fur" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#f4cb6b"/>
      <stop offset="1" stop-color="#d99c35"/></radialGradient>
      <g id="eye"><circle r="14" fill="#fff" stroke="#4a3222" stroke-width="4"/>
      <circle r="6" fill="#4a3222"/><circle cx="-2" cy="-2" r="2" fill="#fff"/></g></defs>
      <g data-symbol="Figure" stroke="#4a3222" stroke-width="4" stroke-linejoin="round">
      <ellipse cx="0" cy="60" rx="120" ry="80" fill="url(#fur)"/>)svg";
  char buf[256];
  for (int i = 0; i < 50; ++i) {
    // The two coordinates run at different rates, so the start points scatter over the body
    // instead of retracing one ellipse. x stays within 90 of the centre and y between 5 and 115.
    const double a = i * 0.37, x = 90 * std::sin(a), y = 60 + 55 * std::cos(a * 1.3);
    // The red byte runs from 100 to 198, hex 64 to c6, so it always fills two digits and each path
    // gets its own valid six-digit colour.
    std::snprintf(buf, sizeof buf,
                  "<path d=\"M %.1f %.1f q 8 -12 16 0 t 16 0 a 6 6 0 0 1 -32 0 z\" "
                  "fill=\"#%02x7a30\"/>",
                  x, y, 100 + i * 2);
    s += buf;
  }
  s += R"svg(<ellipse cx="0" cy="-60" rx="80" ry="70" fill="url(#fur)"/>
      <use href="#eye" x="-30" y="-70"/><use href="#eye" x="30" y="-70"/>
      <path d="M -25 -30 Q 0 -10 25 -30" fill="none" stroke-linecap="round"/>
      <ellipse cx="-70" cy="-120" rx="16" ry="24" fill="#e9b64a"/>
      <ellipse cx="70" cy="-120" rx="16" ry="24" fill="#e9b64a"/>
      <rect x="-20" y="120" width="40" height="30" rx="8" fill="#c8963e"/>
      </g></svg>)svg";
  return s;
}

// The library and the clip are statics, so the document is parsed on the first call and later
// calls return the same node. The cast gives null if the clip's first child is not an ArtNode, and
// the caller dereferences the result unchecked.
std::shared_ptr<engine::ArtNode> art() {
  static engine::AssetLibrary library;
  // A static initialiser runs once, and in this order: the document must be in the library before
  // createClip can find its symbol.
  static const bool loaded = library.addDocument("figure.svg", sixtyShapes());
  (void)loaded;
  static auto clip = library.createClip("Figure");
  return std::dynamic_pointer_cast<engine::ArtNode>(clip->childAt(0));
}

void BM_RasterizeSixtyShapes(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  auto node = art();
  platform::RsvgRasterizer rasterizer(0);
  const auto box = node->piece().bounds;
  // Two extra pixels leave a margin of one on each side. Bounds 240 wide at scale 2 give 480 + 2 =
  // 482 pixels.
  const int w = static_cast<int>(std::ceil(box.width * scale)) + 2;
  const int h = static_cast<int>(std::ceil(box.height * scale)) + 2;
  // The region is derived back from the whole pixel size, so one unit is exactly `scale` pixels
  // even where ceil rounded up. At scale 2 it starts half a unit outside the bounds.
  const auto request = engine::ArtCache::request(
      node->piece(), {box.x - 1 / scale, box.y - 1 / scale, w / scale, h / scale}, w, h);
  // The request is built before the loop, so only the drawing is timed.
  for (auto _ : state) benchmark::DoNotOptimize(rasterizer.rasterize(request));
  state.counters["pixels"] = w * h;
}
BENCHMARK(BM_RasterizeSixtyShapes)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LoadArtDirectory(benchmark::State& state) {
  for (auto _ : state) {
    engine::AssetLibrary library(POMVALE_ART_DIR);
    benchmark::DoNotOptimize(library.symbols().size());
  }
}
BENCHMARK(BM_LoadArtDirectory)->Unit(benchmark::kMillisecond);

void BM_BuildEveryTimeline(benchmark::State& state) {
  for (auto _ : state) {
    // A new library is needed each time because timelines stay built after their first use.
    // Reading the directory is kept out of the figure.
    state.PauseTiming();
    engine::AssetLibrary library(POMVALE_ART_DIR);
    state.ResumeTiming();
    benchmark::DoNotOptimize(library.validate().size());
  }
}
BENCHMARK(BM_BuildEveryTimeline)->Unit(benchmark::kMillisecond);

void BM_CreateFigureInstance(benchmark::State& state) {
  engine::AssetLibrary library(std::string(POMVALE_ART_DIR) + "/test");
  library.createClip("TestFigure");  // the timelines are built once
  for (auto _ : state) benchmark::DoNotOptimize(library.createClip("TestFigure"));
}
BENCHMARK(BM_CreateFigureInstance)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
