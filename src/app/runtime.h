#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "engine/assets/art_rasterizer.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/sound_service.h"
#include "engine/core/context.h"
#include "engine/display/stage.h"
#include "engine/store/local_store.h"
#include "engine/video/video_service.h"

namespace app {

// Everything one run of the game stands on: the engine context with its clock,
// the saves, the sound and video services and the stage. Built before the game
// and torn down after it, in that order, whatever host runs it.
class Runtime {
 public:
  // How the host makes its sound and video services (either may give none).
  struct Services {
    std::function<std::unique_ptr<engine::SoundService>(engine::Clock&)> sounds;
    std::function<std::unique_ptr<engine::VideoService>()> videos;
    std::function<std::shared_ptr<engine::ArtRasterizer>()> rasterizer;
    // Where the saves live (SQLite files, localStorage); none: in memory only.
    engine::StoreBackendFactory stores;
  };

  Runtime(const Options& options, double stageWidth, double stageHeight, const Services& services);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  engine::Context& context() { return context_; }
  engine::Clock& clock() { return context_.clock(); }
  engine::Stage& stage() { return *stage_; }
  engine::StoreRegistry& stores() { return stores_; }
  engine::SoundService* sounds() { return sounds_.get(); }
  engine::AssetLibrary& assets() { return assets_; }

  // One display frame of the game, the same on every host, once the host has
  // handed the stage this frame's input and before it draws the stage: the
  // clock moves on by `elapsedUs` (frame ticks, timers, tweens), sounds that
  // ended say so, and art drawn elsewhere meanwhile is taken in.
  void step(std::int64_t elapsedUs);

  // The dump printed by scenarios (see the README).
  nlohmann::json dump(const std::string& label);

 private:
  static void installFontMeasurer();

  engine::Context context_;
  engine::StoreRegistry stores_;
  std::unique_ptr<engine::SoundService> sounds_;
  std::unique_ptr<engine::VideoService> videos_;
  engine::AssetLibrary assets_;
  std::shared_ptr<engine::Stage> stage_;
};

// Where the build put the generated sounds, and the application's own files
// (the intro video).
std::string soundsDir();
std::string filesDir();
// The art's SVG sources.
std::string artDir();

}  // namespace app
