// Renders the golden scene headless at the reference sizes and writes the
// pictures: `render_golden DIR` (the test's references live in
// tests/golden/reference; look at them before committing new ones).
#include <cstdio>
#include <string>

#include "golden_scene.h"
#include "golden_sizes.h"
#include "platform/desktop/offscreen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  for (const auto& size : golden::kSizes) {
    platform::OffscreenRenderer renderer(size.width, size.height);
    engine::Clock clock;
    auto stage = golden::buildScene(clock);
    const std::string path = dir + "/" + size.file;
    if (!renderer.screenshot(*stage, path)) return 1;
    const auto stats = renderer.stats();
    std::printf("%s: %d draw calls, overdraw %.2f\n", path.c_str(), stats.drawCalls,
                stats.overdraw());
  }
  return 0;
}
