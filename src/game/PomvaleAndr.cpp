#include "game/PomvaleAndr.h"

#include "game/PomvaleModel.h"

namespace game {

namespace {
// Runs before the entry object's own construction: the device build is no web build.
EntryPlatform asDevice(EntryPlatform platform) {
  PomvaleModel::getInstance().WEB = false;
  return platform;
}
}  // namespace

std::shared_ptr<PomvaleAndr> PomvaleAndr::create(EntryPlatform platform) {
  return std::shared_ptr<PomvaleAndr>(new PomvaleAndr(std::move(platform)));
}

PomvaleAndr::PomvaleAndr(EntryPlatform platform) : Pomvale(asDevice(std::move(platform))) {
  if (auto* keys = this->platform().applicationKeyDown)
    subs_ += keys->connect([](const std::string&) {});  // hardware keys do nothing
  if (auto* deactivated = this->platform().deactivated)
    subs_ += deactivated->connect([this] { onDeactivate(); });
}

void PomvaleAndr::onDeactivate() {
  // Only a Linux player ends the game when sent to the background; elsewhere
  // it runs on with its timers.
  if (platform().playerType.find("Linux") != std::string::npos && platform().quit)
    platform().quit();
}

}  // namespace game
