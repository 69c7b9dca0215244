/*
 * Builds the services one run of the game needs, hands the context plain pointers to them, and
 * unhooks them again at the end. This object owns what the context points to, so each pointer is
 * cleared before its owner goes. In between, the host calls step once a frame.
 */
#include "app/runtime.h"

#include "app/data_paths.h"

#include <iostream>
#include "app/dump.h"

#include "engine/display/text_field.h"
#include "engine/render/font.h"
#include "engine/store/memory_backend.h"
#include "game/PomvaleModel.h"

namespace app {

// Members are built in the order the header declares them. context_ has to stay ahead of sounds_
// and stage_, because both are given its clock.
Runtime::Runtime(const Options& options, double stageWidth, double stageHeight,
                 const Services& services)
    : stores_(services.stores
                  ? services.stores
                  : engine::memoryBackendFactory(std::make_shared<engine::MemoryStorage>())),
      sounds_(services.sounds ? services.sounds(context_.clock()) : nullptr),
      videos_(services.videos ? services.videos() : nullptr),
      stage_(std::make_shared<engine::Stage>(context_.clock(), stageWidth, stageHeight)) {
  // The font directory is set before the measurer creates its FontLibrary.
  engine::render::FontLibrary::setDefaultDirectory(dataPaths().fonts);
  installFontMeasurer();
  if (options.seed) context_.random().reseed(*options.seed);
  context_.setStores(&stores_);
  context_.setSounds(sounds_.get());
  context_.setVideos(videos_.get());
  context_.setFilesDir(filesDir());
  if (services.rasterizer) assets_.setRasterizer(services.rasterizer());
  assets_.load(artDir());
  context_.setAssets(&assets_);
  context_.setStage(stage_.get());
}

Runtime::~Runtime() {
  // The game's nodes go first, while every service they may still call exists.
  stage_->removeChildren();
  context_.setStage(nullptr);
  stage_.reset();
  // The model goes after the stage but before the assets, sounds and stores are unhooked from the
  // context.
  game::PomvaleModel::destroyInstance();
  context_.setAssets(nullptr);
  if (sounds_) sounds_->stopAll();
  context_.setSounds(nullptr);
  context_.setVideos(nullptr);
  context_.setStores(nullptr);
}

void Runtime::installFontMeasurer() {
  // Text is laid out with the font it is drawn with in every run, with a
  // window, headless, with screenshots or without, so dumps never differ.
  static std::shared_ptr<engine::TextMeasurer> measurer = [] {
    // This runs once per process. A failure is remembered as a null measurer, so later Runtimes
    // neither retry nor print the message again.
    try {
      return std::shared_ptr<engine::TextMeasurer>(
          std::make_shared<engine::render::FreeTypeMeasurer>(
              std::make_shared<engine::render::FontLibrary>()));
    } catch (const std::exception& e) {
      std::cerr << "pomvale: " << e.what() << "; text is laid out by estimate\n";
      return std::shared_ptr<engine::TextMeasurer>();
    }
  }();
  if (measurer) engine::TextField::setMeasurer(measurer);
}

void Runtime::step(std::int64_t elapsedUs) {
  // Time moves first, so sounds and finished art are handled at the new time.
  clock().advanceUs(elapsedUs);
  if (sounds_) sounds_->pump();
  assets_.poll();
}

nlohmann::json Runtime::dump(const std::string& label) {
  return makeDump(label, context_, stores_);
}

std::string soundsDir() {
  return dataPaths().sounds;
}
std::string filesDir() {
  return dataPaths().files;
}
std::string artDir() {
  return dataPaths().art;
}

}  // namespace app
