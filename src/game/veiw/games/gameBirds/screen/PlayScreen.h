#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/shape.h"
#include "engine/display/text_field.h"
#include "engine/time/timer.h"
#include "engine/tween/simple_tween.h"
#include "game/veiw/games/gameBirds/dataObject/LevelData.h"
#include "game/veiw/games/gameBirds/dataObject/PhysicsUserData.h"
#include "game/veiw/games/gameBirds/gameObject/BodiesContactListener.h"
#include "game/veiw/games/gameBirds/gameObject/GameButton.h"

namespace game {

// One level of the knock-down game: the sling, the balls, the boxes on their
// platforms under the physics world, the clock, success and failure. Made
// once per shell and reused: `startGame` begins a level, `reset` clears it.
class PlayScreen : public engine::Node {
 public:
  static constexpr double WORLD_SCALE = 30;  // canvas units per metre
  static constexpr double TIME_STEP = 1.0 / 30;
  static constexpr int VELOCITY_ITERATIONS = 10;
  static constexpr int POSITION_ITERATIONS = 10;
  static constexpr double STAGE_WIDTH = 800;
  static constexpr double STAGE_HEIGHT = 400;
  static constexpr engine::Point PELLET_BOW_CENTER{96, 219};
  static constexpr double BALL_RADIUS = 7;
  // How far from the sling's centre a press still takes the pouch.
  static constexpr double AIM_RADIUS = 100;
  static constexpr double MAX_PULL = 60;
  // Pulled down past the post the bands give less.
  static constexpr double MAX_PULL_DOWN = 30;
  static constexpr double PULL_STRENGTH = 7;
  static constexpr double QUEUE_SPACING = 16;
  static constexpr std::uint32_t BLINK_FROM_SECONDS = 5;
  static constexpr std::uint32_t CLOCK_COLOUR = 0xFFFFFF;
  static constexpr std::uint32_t BLINK_COLOUR = 0xD6AE38;
  static constexpr std::uint32_t BAND_COLOUR = 0x4a3222;

  PlayScreen();
  ~PlayScreen() override;

  void startGame(const LevelData& level, std::uint32_t levelNumber);
  // Clears the level; the ledge and the post stay.
  void reset();
  // Ends play at once and clears the level (the shell's teardown).
  void stopGame();

  // What is going on, for the shell's inspection and the tests.
  std::size_t ballsWaiting() const;
  // The waiting balls and the one in the sling, in flight or on its way.
  std::size_t ballsLeft() const { return ballsWaiting() + (nextBallSelected_ ? 1 : 0); }
  std::size_t boxesLeft() const { return boxes_.size(); }
  std::uint32_t secondsLeft() const;
  bool inFlight() const { return ball_.body != nullptr; }
  bool canShoot() const { return canShoot_; }
  bool aiming() const { return forceVec_.has_value(); }
  bool playing() const { return frameTick_.active(); }
  const std::optional<engine::Point>& forceVec() const { return forceVec_; }
  b2World& world() { return *world_; }
  b2Body* ballBody() const { return ball_.body; }
  std::vector<b2Body*> boxBodies() const;
  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }
  // Where the pouch rests and the ball waits in it.
  engine::Point pouchRest() const;

  // The whoosh grows with the pull: 1.4 at a full one (the player keeps it at 1).
  static double throwVolume(engine::Point force);

  // The frame tick's work: one world step and everything that follows it.
  void update();

 private:
  struct Body {
    b2Body* body = nullptr;
    std::unique_ptr<PhysicsUserData> record;
  };

  void buildSling();
  void initialise();
  b2Body* addStaticBox(engine::Point centre, double width, double height, PhysicsUserData* record);
  void addBox(const BoxData& box);
  void startClock();
  void stopClock();
  void clockTick();
  void clockComplete();

  void pointerDown(engine::PointerEvent& e);
  engine::Point toLocal(const engine::PointerEvent& e) const;
  void pullThread(engine::Point pointer);
  void throwBall();
  void drawThreads();
  void placePouchAtRest();

  void followBall(bool& still);
  void followBoxes();
  void playHits(PhysicsUserData& record, const char* boxSound, double boxDivider,
                const char* platformSound);
  void destroyBall();
  void dropOlderTrail();
  void bringNextBall();
  void levelWon();
  void levelLost();
  void endGame();
  void restartLevel();
  void endClicked();
  void playEffect(const std::string& symbol, double volume = 1);

  std::shared_ptr<engine::Clip> mc_;
  std::shared_ptr<engine::Node> platformAndBoxHolder_, ballHolder_, ballTrailHolder_;
  std::shared_ptr<engine::Clip> seat_, ballMc_;
  std::shared_ptr<engine::Node> frontThread_, backThread_;
  std::shared_ptr<engine::Shape> frontLine_, backLine_;
  std::shared_ptr<engine::TextField> txtTime_, txtLevel_;
  std::unique_ptr<GameButton> btnRestart_, btnEnd_;
  engine::SubscriptionBag buttonClicks_;

  BodiesContactListener contacts_;
  std::unique_ptr<b2World> world_;
  PhysicsUserData ledgeRecord_{PhysicsUserData::TYPE_PLATFORM};
  PhysicsUserData postRecord_{PhysicsUserData::TYPE_PLATFORM};
  std::vector<Body> platforms_;
  std::vector<Body> boxes_;
  Body ball_;

  std::optional<LevelData> level_;
  bool canShoot_ = true;
  bool nextBallSelected_ = true;
  std::optional<engine::Point> forceVec_;
  std::vector<std::vector<std::shared_ptr<engine::Node>>> trails_;

  std::unique_ptr<engine::Timer> clock_;
  engine::SubscriptionBag clockSubs_;
  std::unique_ptr<engine::Timer> blink_;
  engine::Subscription blinkTick_;
  bool blinkOn_ = false;
  std::unique_ptr<engine::SimpleTween> nextBallTween_;
  engine::SubscriptionBag nextBallSubs_;
  engine::Subscription frameTick_;
  engine::Subscription pointerDown_;
  engine::SubscriptionBag dragging_;
};

}  // namespace game
