#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/subscription.h"

namespace game {

// What the entry object learns from the platform that runs it.
struct EntryPlatform {
  // The window's size in pixels, read once at start-up.
  std::uint32_t windowWidth = 1600;
  std::uint32_t windowHeight = 901;
  // Web build: the game is the page itself, not content loaded by a host
  // (which starts it by calling run).
  bool topLevel = true;
  // The runtime's name for the kind of player it is.
  std::string playerType = "Desktop";
  // Device build: application-level notices.
  engine::Signal<>* deactivated = nullptr;
  engine::Signal<const std::string&>* applicationKeyDown = nullptr;
  // Ends the application.
  std::function<void()> quit;
  // Opens this mini-game alone on the canvas instead of the first screen
  // (empty: the whole game).
  std::string miniGame;
};

}  // namespace game
