#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "game/GameBodyContract.h"

namespace game {

class AloneAnimalArray;
class Icons;

// The care scene: the child looks after the current animal here. Bottom to
// top: the blue base, the habitat picture, the roster with the figure and its
// action layer, the navigation fan in the top-right corner, the gauges on the
// left, the star bursts and the action menu along the bottom edge.
//
// Its parts live in the model, so that the clock can keep updating them while
// the map is shown; a new scene retires the old parts and makes fresh ones.
class GameBody : public engine::Node, public GameBodyContract {
 public:
  static constexpr double MENU_BUTTON_SCALE = 1.5;

  GameBody();
  ~GameBody() override;

  // The background has appeared: the animal comes in its current pose, and
  // the menu rises along the bottom edge.
  void fonCreateReay();
  void toNewPoze() override;
  void timeHasCome(const std::string& kind) override;
  // Leaves every part alive for the clock (see the class comment).
  void toDelete();

  std::shared_ptr<engine::Clip> fon;
  std::shared_ptr<engine::Node> icons;

  // What dumps show of the care scene: the animal, its pose and figure.
  static nlohmann::json inspectorView();

 private:
  static void retirePartsOfLastScene();
  std::shared_ptr<AloneAnimalArray> roster() const;

  std::shared_ptr<Icons> fan_;
  engine::Subscription inspection_;
};

}  // namespace game
