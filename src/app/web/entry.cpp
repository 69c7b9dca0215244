/*
 * Builds the two sets of services a Runtime can stand on and puts the game on a runtime's stage.
 * Both sets share the video and rasterizer factories; they differ in where sound goes and in the
 * store factory, which the scenario set leaves null. createEntry needs a Runtime already built
 * with its final stage size.
 */
#include "app/web/entry.h"

#include "engine/audio/virtual_sound_service.h"
#include "platform/web/browser_rasterizer.h"
#include "platform/web/web_sound_service.h"
#include "platform/web/web_store.h"
#include "platform/web/web_video_service.h"

namespace app::web {

namespace {

std::unique_ptr<engine::VideoService> videos() {
  return std::make_unique<platform::web::WebVideoService>();
}

std::shared_ptr<engine::ArtRasterizer> rasterizer() {
  return std::make_shared<platform::web::BrowserRasterizer>();
}

}  // namespace

Runtime::Services liveServices() {
  return {[](engine::Clock& clock) -> std::unique_ptr<engine::SoundService> {
            return std::make_unique<platform::web::WebSoundService>(clock, soundsDir());
          },
          videos, rasterizer, platform::web::localStorageBackendFactory()};
}

Runtime::Services scenarioServices() {
  return {[](engine::Clock& clock) -> std::unique_ptr<engine::SoundService> {
            auto sounds = std::make_unique<engine::VirtualSoundService>(clock);
            sounds->loadFolder(soundsDir());
            return sounds;
          },
          videos, rasterizer, nullptr};
}

std::shared_ptr<game::Pomvale> createEntry(Runtime& runtime, bool topLevel,
                                           std::string miniGame) {
  auto& stage = runtime.stage();
  game::EntryPlatform platform;
  // The game takes the stage's size for its window. The cast drops a fraction, so 1280.5 becomes
  // 1280.
  platform.windowWidth = static_cast<std::uint32_t>(stage.stageWidth());
  platform.windowHeight = static_cast<std::uint32_t>(stage.stageHeight());
  platform.topLevel = topLevel;
  platform.playerType = "PlugIn";
  platform.miniGame = std::move(miniGame);
  auto entry = game::Pomvale::create(std::move(platform));
  // Paths such as "pomvale.mainCont", which the scenario runner uses as its canvas, begin with
  // this name; changing it breaks those lookups.
  entry->name = "pomvale";
  stage.addChild(entry);
  return entry;
}

}  // namespace app::web
