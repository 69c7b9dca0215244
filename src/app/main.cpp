// The game's entry point: the desktop window, or the headless runner that plays
// scenarios on the virtual clock.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/data_paths.h"
#include "app/demo_scene.h"
#include "app/options.h"
#include "app/runtime.h"
#include "app/scenario.h"
#include "engine/audio/virtual_sound_service.h"
#include "engine/render/frame_stats.h"
#include "game/Pomvale.h"
#include "game/PomvaleAndr.h"
#include "game/PomvaleModel.h"
#include "game/veiw/games/MiniGamesAlone.h"
#include "platform/desktop/art/rsvg_rasterizer.h"
#include "platform/desktop/audio/mixer_sound_service.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/offscreen.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "platform/desktop/video/libav_video_service.h"

namespace {

constexpr int kCanvasWidth = 1600;
constexpr int kCanvasHeight = 901;

// The engine's demo scene, fitted to the stage with its proportions kept.
void buildDemo(app::Runtime& runtime) {
  auto scene = app::DemoScene::create(runtime.stores().open(app::DemoScene::kStoreName));
  scene->name = "demo";
  auto& stage = runtime.stage();
  const double s = std::min(stage.stageWidth() / kCanvasWidth, stage.stageHeight() / kCanvasHeight);
  scene->scaleX = scene->scaleY = s;
  scene->x = std::round((stage.stageWidth() - kCanvasWidth * s) / 2);
  scene->y = std::round((stage.stageHeight() - kCanvasHeight * s) / 2);
  stage.addChild(scene);
}

// The game draws only its design canvas: outside it the window stays black,
// whatever the game parks there (the title's landscape below the canvas), in
// a window of any shape. The demo scene draws on the whole stage.
void drawOnlyTheCanvas(engine::Renderer& renderer, engine::Stage& stage) {
  const auto canvas = stage.find("pomvale.mainCont");
  if (!canvas) return renderer.setStageClip(std::nullopt);
  renderer.setBackground(0x000000);
  renderer.setStageClip(canvas->matrixTo(nullptr).applyToRect({0, 0, kCanvasWidth, kCanvasHeight}));
}

// What the platform tells the game's entry object.
struct Host {
  engine::Signal<> deactivated;
  engine::Signal<const std::string&> applicationKeyDown;
  std::function<void()> quit;
};

// The game (the device build's entry, or the web build's with --web-entry),
// or the demo scene.
void buildScene(app::Runtime& runtime, const app::Options& options, Host& host) {
  if (options.demo) return buildDemo(runtime);
  const auto& stage = runtime.stage();
  game::EntryPlatform platform{static_cast<std::uint32_t>(stage.stageWidth()),
                               static_cast<std::uint32_t>(stage.stageHeight()),
                               /*topLevel=*/true,
                               "Desktop",
                               &host.deactivated,
                               &host.applicationKeyDown,
                               host.quit,
                               options.miniGame};
  if (options.soundVol) game::PomvaleModel::getInstance().soundVol = *options.soundVol;
  std::shared_ptr<engine::Node> entry;
  if (options.webEntry)
    entry = game::Pomvale::create(std::move(platform));
  else
    entry = game::PomvaleAndr::create(std::move(platform));
  entry->name = "pomvale";
  runtime.stage().addChild(entry);
}

std::optional<app::Scenario> readScenario(const std::string& path) {
  // Far more than any scenario; a file without end (/dev/zero) stops here.
  constexpr std::size_t kMaxScenarioBytes = 16 << 20;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << "pomvale: cannot read scenario '" << path << "'\n";
    return std::nullopt;
  }
  std::string text(kMaxScenarioBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (text.size() > kMaxScenarioBytes) {
    std::cerr << "pomvale: " << path << ": a scenario is at most " << (kMaxScenarioBytes >> 20)
              << " MB\n";
    return std::nullopt;
  }
  std::string error;
  auto scenario = app::parseScenario(text, error);
  if (!scenario) std::cerr << "pomvale: " << path << ": " << error << '\n';
  return scenario;
}

std::unique_ptr<engine::SoundService> virtualSounds(engine::Clock& clock) {
  auto sounds = std::make_unique<engine::VirtualSoundService>(clock);
  sounds->loadFolder(app::soundsDir());
  return sounds;
}

// Saves in SQLite files, in --data-dir or the user's data folder.
engine::StoreBackendFactory saves(const app::Options& options) {
  return platform::sqliteBackendFactory(options.dataDir.empty() ? app::defaultDataDir()
                                                                : options.dataDir);
}

std::shared_ptr<engine::ArtRasterizer> rasterizer() {
  return std::make_shared<platform::RsvgRasterizer>();
}
// Headless runs draw art on the spot, so a screenshot never waits for workers.
std::shared_ptr<engine::ArtRasterizer> rasterizerInPlace() {
  return std::make_shared<platform::RsvgRasterizer>(0);
}

int runHeadless(const app::Options& options) {
  std::optional<app::Scenario> scenario;
  if (!options.script.empty() && !(scenario = readScenario(options.script))) return 2;

  const int width = options.windowWidth ? options.windowWidth : kCanvasWidth;
  const int height = options.windowHeight ? options.windowHeight : kCanvasHeight;
  app::Runtime runtime(options, width, height,
                       {virtualSounds,
                        [] {
                          return std::make_unique<platform::LibavVideoService>(
                              platform::LibavVideoService::Timing::GameTime);
                        },
                        rasterizerInPlace, saves(options)});
  if (scenario && scenario->seed) runtime.context().random().reseed(*scenario->seed);

  // The renderer exists before the game starts, picture or not: what the game
  // draws into pixel buffers (the map's park) is then drawn in every run, so
  // what a scenario computes never depends on whether it takes a picture.
  std::unique_ptr<platform::OffscreenRenderer> offscreen;
  std::string noRenderer;
  try {
    offscreen = std::make_unique<platform::OffscreenRenderer>(width, height);
    // As the window does: its target keeps its pixels, so a frame that would
    // show the same picture is not drawn again.
    offscreen->renderer().setSkipUnchangedFrames(true);
  } catch (const std::exception& e) {
    noRenderer = std::string("no offscreen renderer: ") + e.what();
    std::cerr << "pomvale: " << noRenderer << "; pixel buffers stay empty\n";
    engine::PixelBuffer::setNodeDrawer([](engine::PixelBuffer&, const engine::Node&,
                                          const engine::Matrix&) {});  // said once, above
  }
  Host host;
  buildScene(runtime, options, host);

  auto screenshot = [&](const std::string& path, std::string& why) {
    if (!offscreen) {
      why = noRenderer;
      return false;
    }
    drawOnlyTheCanvas(offscreen->renderer(), runtime.stage());
    // A first pass asks for the art the picture shows; the shot has it all.
    offscreen->render(runtime.stage());
    runtime.assets().poll();
    if (offscreen->screenshot(runtime.stage(), path)) return true;
    why = "cannot write '" + path + "'";
    return false;
  };

  int status = 0;
  if (scenario) {
    // A timed frame's picture, drawn to its end.
    // The yardstick: one opaque quad over the whole picture, made for the
    // first yardstick step only, so that no other run counts its stage.
    std::unique_ptr<engine::Stage> quad;
    auto drawFrame = [&](bool yardstick, std::string& why) {
      if (!offscreen) {
        why = noRenderer;
        return false;
      }
      if (yardstick) {
        // Drawn whole every time, though it never changes: it is what a
        // frame's drawing costs on this machine.
        offscreen->renderer().setSkipUnchangedFrames(false);
        offscreen->renderer().setStageClip(std::nullopt);
        if (!quad) {
          quad = std::make_unique<engine::Stage>(runtime.clock(), width, height);
          quad->addChild(std::make_shared<engine::Bitmap>(
              std::make_shared<engine::PixelBuffer>(width, height, false, 0x7fc8f8)));
        }
        offscreen->render(*quad);
        offscreen->renderer().setSkipUnchangedFrames(true);
      } else {
        drawOnlyTheCanvas(offscreen->renderer(), runtime.stage());
        offscreen->render(runtime.stage());
      }
      offscreen->finish();
      return true;
    };
    app::ScenarioTarget target{
        runtime,
        screenshot,
        drawFrame,
        options.demo ? "demo" : "pomvale.mainCont",
        [&] { return offscreen ? offscreen->stats() : engine::RenderStats{}; },
        options.stats ? &std::cerr : nullptr};
    std::string error;
    status = app::runScenario(*scenario, target, std::cout, error);
    if (status != 0) std::cerr << "pomvale: " << options.script << ": " << error << '\n';
  }
  if (status == 0 && options.dumpAtExit)
    std::cout << runtime.dump("exit").dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
              << '\n';
  return status;
}

int runDesktop(const app::Options& options) {
  platform::WindowOptions windowOptions;
  if (options.windowWidth)
    windowOptions.size = platform::WindowSize{options.windowWidth, options.windowHeight};
  windowOptions.fullscreen = options.fullscreen;
  try {
    app::Runtime runtime(options, kCanvasWidth, kCanvasHeight,
                         {[](engine::Clock& clock) -> std::unique_ptr<engine::SoundService> {
                            if (auto mixer = platform::MixerSoundService::open(app::soundsDir()))
                              return mixer;
                            return virtualSounds(clock);  // no sound card: silent, timed sounds
                          },
                          [] {
                            return std::make_unique<platform::LibavVideoService>(
                                platform::LibavVideoService::Timing::RealTime);
                          },
                          rasterizer, saves(options)});
    // Each frame draws only the canvas, wherever the game has put it by then.
    engine::Renderer* renderer = nullptr;
    platform::DesktopWindow window(windowOptions, runtime.stage(),
                                   [&runtime, &renderer](double elapsedMs) {
                                     runtime.step(std::llround(elapsedMs * 1000));
                                     if (renderer) drawOnlyTheCanvas(*renderer, runtime.stage());
                                   });
    renderer = &window.renderer();
    const auto size = window.windowSize();
    runtime.stage().setSize(size.width, size.height);
    Host host;
    host.quit = [&window] { window.quit(); };
    auto focus = window.focusChanged.connect([&host](bool focused) {
      if (!focused) host.deactivated.emit();
    });
    buildScene(runtime, options, host);
    engine::FrameStats stats;
    auto printStats = [](const std::optional<engine::FrameStats::Summary>& summary) {
      if (summary) std::cerr << "pomvale: " << summary->line() << '\n';
    };
    engine::Subscription statsLines;
    if (options.stats)
      statsLines = window.frameDrawn.connect(
          [&](const engine::FrameSample& frame) { printStats(stats.add(frame)); });
    window.run();
    if (options.stats) printStats(stats.finish());
  } catch (const std::exception& e) {
    std::cerr << "pomvale: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Pictures are big (megabytes a piece of art) and short-lived on their way
  // to the GPU. Left to itself the allocator soon keeps blocks that size in
  // its heap, where freed ones stay resident; taken straight from the system
  // they go back to it when freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  std::string error;
  const auto options = app::parseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "pomvale: " << error << '\n' << app::usage();
    return 2;
  }
  if (options->help) {
    std::cout << app::usage();
    return 0;
  }
  if (options->version) {
    const auto& data = app::dataPaths();
    std::cout << "pomvale " << POMVALE_VERSION << '\n'
              << "data: " << (data.installed.empty() ? data.art + " (build tree)" : data.installed)
              << '\n';
    return 0;
  }
  if (!options->miniGame.empty() && !game::isMiniGameAlone(options->miniGame)) {
    std::cerr << "pomvale: no mini-game '" << options->miniGame << "'; there are:";
    for (const auto& game : game::miniGamesAlone()) std::cerr << ' ' << game.name;
    std::cerr << '\n';
    return 2;
  }
  return options->headless ? runHeadless(*options) : runDesktop(*options);
}
