#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/events/event.h"

namespace game {

// What a knock-down screen asks of the shell. Only the level screen and the
// play screen's "gameOver" carry data; the other fields stay empty.
struct ScreenEventData {
  std::optional<std::uint32_t> selectedIndex;
  std::optional<bool> success;
  std::optional<std::uint32_t> timeLeft;
  std::optional<std::uint32_t> ballLeft;
};

class ScreenEvent : public engine::Event {
 public:
  static constexpr const char* PLAY_CLICKED = "playClicked";
  static constexpr const char* HOW_TO_PLAY_CLICKED = "howToPlayClicked";
  static constexpr const char* LEVEL_SELECTED = "levelSelected";
  static constexpr const char* GAME_OVER = "gameOver";
  static constexpr const char* RESTART_LEVEL_CLICKED = "restartLevelClicked";
  static constexpr const char* NEXT_LEVEL_CLICKED = "nextLevelClicked";
  static constexpr const char* SELECT_LEVEL_CLICKED = "selectLevelClicked";
  static constexpr const char* MAIN_MENU_CLICKED = "mainMenuClicked";
  static constexpr const char* END_CLICKED = "endClicked";
  static constexpr const char* RELOAD = "reload";
  static constexpr const char* SEND = "send";

  explicit ScreenEvent(std::string type, ScreenEventData data = {})
      : engine::Event(std::move(type), false), data_(std::move(data)) {}
  const ScreenEventData& data() const { return data_; }

 private:
  ScreenEventData data_;
};

}  // namespace game
