#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/tween/simple_tween.h"
#include "game/veiw/games/gameBirds/event/ScreenEvent.h"
#include "game/veiw/games/gameBirds/manager/LevelManager.h"
#include "game/veiw/games/gameBirds/manager/ScoreBook.h"
#include "game/veiw/games/gameBirds/screen/MenuScreens.h"
#include "game/veiw/games/gameBirds/screen/PlayScreen.h"
#include "game/veiw/games/gameBirds/screenObject/Background.h"

namespace game {

// The knock-down game as the mini-game hub hosts it: its frame with the
// animated sky, and the walk through its screens (start, level, play, level
// over) with the levels opened and the scores kept in its own store. It draws
// within 800 by 400 units and never calls back into its host.
class KnockDownGameClassKav : public engine::Node {
 public:
  static constexpr std::uint32_t SCREEN_START = 0;
  static constexpr std::uint32_t SCREEN_INSTRUCTIONS = 1;
  static constexpr std::uint32_t SCREEN_LEVEL = 2;
  static constexpr std::uint32_t SCREEN_PLAY = 3;
  static constexpr std::uint32_t SCREEN_LEVEL_OVER = 4;
  static constexpr double FADE_TIME = 0.5;

  KnockDownGameClassKav();
  ~KnockDownGameClassKav() override;

  // Ends play, the sky and every fade; removes all children.
  void toDelete();

  LevelManager& levelManager() { return *levelManager_; }
  ScoreBook& scoreBook() { return *scoreBook_; }
  const std::string& BTC() const { return scoreBook_->btc(); }
  std::uint32_t fadeInScreenNo() const { return fadeInScreenNo_; }
  // The screen in the screen holder, or none between two screens.
  engine::Node* screenOnShow() const;
  const std::shared_ptr<PlayScreen>& playScreen() const { return playScreen_; }
  const std::shared_ptr<LevelOverScreen>& levelOverScreen() const { return levelOverScreen_; }
  const std::shared_ptr<engine::Clip>& gameMC() const { return gameMC_; }
  Background& background() { return *background_; }

 private:
  void startGame();
  void onScreenEvent(const ScreenEvent& e, const std::shared_ptr<engine::Node>& screen);
  void gameOver(const ScreenEventData& data);
  void fadeOut(const std::shared_ptr<engine::Node>& screen);
  void showScreen();
  void listen(const std::shared_ptr<engine::Node>& screen);
  void restartGame();
  void clearScreens();
  nlohmann::json inspectorView() const;

  std::unique_ptr<ScoreBook> scoreBook_;
  std::unique_ptr<LevelManager> levelManager_;
  std::shared_ptr<engine::Clip> gameMC_;
  std::shared_ptr<engine::Node> screenHolder_;
  std::unique_ptr<Background> background_;
  std::shared_ptr<StartScreen> startScreen_;
  std::shared_ptr<InstructionScreen> instructionScreen_;
  std::shared_ptr<LevelScreen> levelScreen_;
  std::shared_ptr<PlayScreen> playScreen_;
  std::shared_ptr<LevelOverScreen> levelOverScreen_;
  std::uint32_t fadeInScreenNo_ = SCREEN_START;
  std::unique_ptr<engine::SimpleTween> screenTween_;
  engine::SubscriptionBag screenTweenSubs_;
  bool fadingOut_ = false;
  std::string levelOverMessage_;
  ScoreRecord levelOverRecord_;
  engine::SubscriptionBag screenEvents_;
  engine::Subscription reload_;
  engine::Subscription reloadLater_;
  engine::Subscription inspection_;
  bool deleted_ = false;
};

}  // namespace game
