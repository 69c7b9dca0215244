#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/shape.h"
#include "game/AnimalTypes.h"

namespace game {

class MapScreen;

// One habitat on the map: its ground and back scenery, the animal standing in
// it, the front fence with the habitat's sign, and an invisible pad over all
// of it that takes the pointer. The animal hops while the pointer rests on the
// habitat; a click makes it the current animal.
//
// The animal type identifiers are the model's own (AnimalTypes), taken over
// here so the map and the shop can name them as habitats.
class MapRancho : public engine::Node, public AnimalTypes {
 public:
  static constexpr double SCALE = 0.4;  // as the map shows a habitat
  static constexpr double BACK_Y = -55;
  static constexpr double HOP_TOP = -70;
  static constexpr double HOP_UP_TIME = 0.3;
  static constexpr double HOP_DOWN_TIME = 0.2;

  // The habitat sign of a type ("" for no known type) and the frame that shows
  // its animal (and its scenery) on the map (0 for no known type).
  static std::string_view signFor(std::string_view typeOfEnimal);
  static int frameFor(std::string_view typeOfEnimal);

  MapRancho(MapScreen& prevObj, std::string typeOfEnimal, std::uint32_t num);
  ~MapRancho() override;

  // Stops the hop and takes no more input.
  void toDelete();

  const std::string& typeOfEnimal() const { return typeOfEnimal_; }
  std::uint32_t num() const { return num_; }
  const std::shared_ptr<engine::Clip>& back() const { return back_; }
  const std::shared_ptr<engine::Clip>& animal() const { return animal_; }
  const std::shared_ptr<engine::Clip>& front() const { return front_; }
  const std::shared_ptr<engine::Shape>& bott() const { return bott_; }
  bool jump() const { return jump_; }
  bool nowJump() const { return nowJump_; }

 private:
  void startHop();
  void rise();
  void fall();
  void landed();

  MapScreen* prevObj_;
  std::string typeOfEnimal_;
  std::uint32_t num_;
  std::shared_ptr<engine::Clip> back_, animal_, front_;
  std::shared_ptr<engine::Shape> bott_;
  bool jump_ = false;     // the pointer is over or pressed on the habitat
  bool nowJump_ = false;  // a hop is running
  engine::SubscriptionBag subs_;
};

}  // namespace game
