#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/text_field.h"
#include "game/veiw/games/gameBirds/gameObject/ScreenButtonKAV.h"
#include "game/veiw/games/gameBirds/screenObject/ScoreAnimation.h"

namespace game {

// A menu screen of the knock-down game: its art, and the buttons in it that
// send the shell a screen event.
class MenuScreen : public engine::Node {
 public:
  MenuScreen(const char* symbol, const char* screenName);
  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }

 protected:
  // The art's button of that name, its click sending `eventType`.
  std::unique_ptr<ScreenButtonKAV> button(const char* childName, const char* eventType);
  void send(const char* eventType);

  std::shared_ptr<engine::Clip> mc_;
  engine::SubscriptionBag clicks_;
};

class StartScreen : public MenuScreen {
 public:
  // Below the canvas: the start screen never shows its way to the instructions.
  static constexpr double HOW_TO_PLAY_Y = 1500;
  StartScreen();
  ScreenButtonKAV& btnPlay() { return *btnPlay_; }
  ScreenButtonKAV& btnHowtoPlay() { return *btnHowtoPlay_; }

 private:
  std::unique_ptr<ScreenButtonKAV> btnPlay_, btnHowtoPlay_;
};

class InstructionScreen : public MenuScreen {
 public:
  InstructionScreen();

 private:
  std::unique_ptr<ScreenButtonKAV> btnPlay_, btnMainMenu_;
};

// One thumb per level. It is never seen: one frame after it is made it
// chooses level 1 by itself.
class LevelScreen : public MenuScreen {
 public:
  static constexpr double THUMB_SPACING = 60;
  static constexpr std::uint32_t OPEN_LABEL_COLOUR = 0xD6AC30;
  LevelScreen(std::uint32_t levelCount, std::uint32_t levelOpenIndex);
  void updateThumbs(std::uint32_t levelOpenIndex);
  const std::vector<std::shared_ptr<engine::Clip>>& thumbs() const { return thumbs_; }

 private:
  void selectFirstLevel();
  std::vector<std::shared_ptr<engine::Clip>> thumbs_;
  engine::Subscription firstFrame_;
};

struct ScoreRecord {
  std::int64_t score = 0;
  std::int64_t highScore = 0;
  friend bool operator==(const ScoreRecord&, const ScoreRecord&) = default;
};

class LevelOverScreen : public MenuScreen {
 public:
  static constexpr double CENTRE_X = 271, LEFT_X = 121, RIGHT_X = 414;
  static constexpr double MESSAGE_Y_WITH_SCORE = 70, MESSAGE_Y_ALONE = 130;
  static constexpr std::uint32_t LAST_LEVEL_NUMBER = 5;

  LevelOverScreen();
  ~LevelOverScreen() override;
  void updateScreen(std::uint32_t levelNumber, bool nextLevelOpen, const std::string& message,
                    const ScoreRecord& record);

  ScreenButtonKAV& btnRestartLevel() { return *btnRestartLevel_; }
  ScreenButtonKAV& btnNextLevel() { return *btnNextLevel_; }
  ScreenButtonKAV& btnSelectLevel() { return *btnSelectLevel_; }
  ScreenButtonKAV& btnMainMenu() { return *btnMainMenu_; }
  ScreenButtonKAV& btnAgainLevel() { return *btnAgainLevel_; }
  // The buttons a child can see and press now.
  std::vector<std::string> buttonsInView() const;
  const std::shared_ptr<engine::TextField>& txtMessage() const { return txtMessage_; }
  const std::shared_ptr<engine::TextField>& txtLevel() const { return txtLevel_; }
  ScoreAnimation& scoreAnimation() { return *scoreAnimation_; }

 private:
  std::shared_ptr<engine::TextField> txtLevel_, txtMessage_;
  std::shared_ptr<engine::Clip> score_, highScore_;
  std::shared_ptr<engine::TextField> txtScore_, txtHighScore_;
  std::unique_ptr<ScreenButtonKAV> btnRestartLevel_, btnNextLevel_, btnSelectLevel_, btnMainMenu_,
      btnAgainLevel_;
  std::unique_ptr<ScoreAnimation> scoreAnimation_;
};

}  // namespace game
