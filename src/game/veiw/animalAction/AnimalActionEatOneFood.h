#pragma once

#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/time/timer.h"
#include "engine/tween/easing.h"
#include "game/graph/KavColorTransform.h"
#include "game/veiw/animalAction/FoodIds.h"

namespace game {

class AnimalActionEat;

// One food on the feeding wheel. The wheel's hub is this node's origin (the
// middle of the canvas's bottom edge); the food's clip rides on a circle of
// `radius` around it at angle `curr`. After its delay it swings in from far
// below right to its resting angle and takes taps: the right one flies in a
// half spiral to the animal's mouth and books the meal, a wrong one shakes.
class AnimalActionEatOneFood : public engine::Node, public FoodIds {
 public:
  static constexpr double START_ANGLE = 20;  // degrees, off the canvas
  static constexpr double SWING_IN_TIME = 0.6;
  static constexpr double FLIGHT_TIME = 1;
  static constexpr double SHAKE_ANGLE = 3;
  // The mouth, from the hub: (800, 500) on the canvas for every animal.
  static constexpr double MOUTH_X = 0, MOUTH_Y = -401;

  AnimalActionEatOneFood(AnimalActionEat& layer, double radius, unsigned num, std::string type,
                         double grad, double delayMs, bool right);
  ~AnimalActionEatOneFood() override;

  void toEnabled(bool on);
  void toDeleteViz();
  void toDelete();

  // The clip's frame for a food identifier (1 to 15; 1 for one it does not know).
  static int frameOf(const std::string& type);

  std::string type;
  unsigned num;
  double radius;
  double grad;
  bool right;
  double curr = START_ANGLE;
  std::shared_ptr<engine::Clip> mc;

  // What the food is doing, for dumps and checks.
  enum class State { Waiting, SwingingIn, Ready, Shaking, Flying, Eaten, Leaving };
  State state() const { return state_; }
  static const char* stateName(State state);

 private:
  void place();
  void swingIn();
  void goodTapped();
  void badTapped();
  void arrived();
  void stopMotion();
  void scaleTo(double scale, double time, engine::Ease ease);

  std::unique_ptr<engine::Timer> timer_;
  engine::Subscription timerDone_;
  std::unique_ptr<KavColorTransform> col_;
  engine::SubscriptionBag reactions_;
  State state_ = State::Waiting;
  // The flight: the pivot two thirds of the way to the mouth, the angle and
  // the length of the arm from it.
  double rotateGrad = 0, lNewLong = 0, lNewShort = 0, anchorX = 0, anchorY = 0;
  double currR = 0;
};

}  // namespace game
