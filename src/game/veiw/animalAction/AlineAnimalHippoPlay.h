#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/shape.h"
#include "engine/time/timer.h"
#include "game/veiw/AloneAnimal.h"

namespace game {

class Game1;

// Play: the animal peeks up from the bottom edge and follows the child's
// finger to catch the falling foods of the shape game, for two minutes or
// until the close button. The score panel shows the score and the best score
// ever reached, which the store keeps for all animals.
class AlineAnimalHippoPlay : public AloneAnimal {
 public:
  static constexpr std::uint32_t MAX_TIME = 120000;
  static constexpr int TIMER_TICKS = 100;
  struct Placement {
    const char* clip;
    double y;  // below the bottom edge, not scaled
  };
  // By animal number.
  static constexpr std::array<Placement, 6> PLAY_CLIPS = {{
      {"hippo_poseUsial", 901 + 240},
      {"madma_poseUsial", 901 + 300},
      {"naryForGame", 901 + 240},
      {"girafe_poseUsial", 901 + 240},
      {"gazelle_poseUsial", 901 + 240},
      {"lion_poseUsial", 901 + 100},
  }};
  static constexpr const char* BEST_LINE = "Meilleur score: ";

  explicit AlineAnimalHippoPlay(std::uint32_t num);
  ~AlineAnimalHippoPlay() override;

  void toCreate() override;
  // A food caught (true) or another shape touched (false).
  void toEat(bool good);
  void toDeleteViz() override;
  void toDeleteTimer();

  std::unique_ptr<engine::Timer> timerPlay;
  int score = 0;
  double pointX = 800;
  std::shared_ptr<engine::Clip> head;
  std::shared_ptr<engine::Clip> tempBottStopGame;
  std::shared_ptr<engine::Node> gameCont;
  std::shared_ptr<Game1> game;
  std::shared_ptr<engine::Shape> gameBott;

 protected:
  void prepareForDelete() override;

 private:
  void hideSceneControls(bool hide);
  void createCloseButton();
  void createScorePanel();
  void createGame();
  void startPlaying();
  void stopPlaying();
  void frameStep();
  void trackPointer(double x);
  void setScore(int value);
  void showBest(double best);
  void endGame();
  nlohmann::json inspectorView() const;

  engine::SubscriptionBag playing_;  // the input and the frame handler
  engine::Subscription timerDone_;   // declared after the timer: it goes first
  bool tracking_ = false;
  bool ended_ = false;
  bool leaving_ = false;
};

}  // namespace game
