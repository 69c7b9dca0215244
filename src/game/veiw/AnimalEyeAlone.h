#pragma once

#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/node.h"

namespace game {

// One eye of the animal figure: the pupil (the eye's child `apple`) that looks
// somewhere or circles, and the lid (the lid clip's child `ins`) whose y says
// how far it is closed: -10 open, 30 half closed.
class AnimalEyeAlone {
 public:
  static constexpr const char* RIGHT = "right";
  static constexpr const char* LEFT = "left";
  // How far the pupil may leave the eye's centre.
  static constexpr double RADIUS = 14;
  static constexpr double LID_OPEN = -10;
  static constexpr double LID_HALF_CLOSED = 30;

  // Opens the eye: the lid slides to its open place.
  AnimalEyeAlone(std::shared_ptr<engine::Node> eye, std::shared_ptr<engine::Node> lid,
                 std::string side);
  ~AnimalEyeAlone();
  AnimalEyeAlone(const AnimalEyeAlone&) = delete;
  AnimalEyeAlone& operator=(const AnimalEyeAlone&) = delete;

  // One of AloneAnimal's look modes; cancels whatever the pupil was doing.
  void toMove(int mode);
  // Stops the pupil and the lid where they are.
  void toDelete();

  const std::shared_ptr<engine::Node>& pupil() const { return apple_; }
  const std::shared_ptr<engine::Node>& lid() const { return lidIns_; }
  bool circling() const { return circling_.active(); }

 private:
  void stopPupil();
  void circle();
  bool isRight() const { return side_ == RIGHT; }

  std::shared_ptr<engine::Node> eye_;
  std::shared_ptr<engine::Node> apple_;
  std::shared_ptr<engine::Node> lidIns_;
  std::string side_;
  // While circling: degrees, degrees per frame tick, distance from the centre.
  double angle_ = 0, angleStep_ = 0, radius_ = 0;
  engine::Subscription circling_;
};

}  // namespace game
