#pragma once

#include <array>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/node.h"
#include "game/ActionMenuContract.h"

namespace game {

class ActionBottAlone;

// The row of care buttons along the bottom edge of the care scene: play,
// feed, heal, sleep, shower. A press books what the action pays at once,
// sets the pose and asks the scene for it; the menu also decides from the
// needs and the hour which buttons are open, and asks for the notice of a
// need when its button opens.
class ActionMenu : public engine::Node, public ActionMenuContract {
 public:
  static constexpr int PLAY = 0, FEED = 1, HEAL = 2, SLEEP = 3, SHOWER = 4;
  static constexpr int BUTTONS = 5;
  static constexpr double SPACING = 135;

  explicit ActionMenu(double scale);
  ~ActionMenu() override;

  void bottWasClick(int index) override;
  void toReset() override;
  void toEnabledFalse();
  void analizAboutLock() override;
  void toDelete();

  std::vector<std::shared_ptr<ActionBottAlone>> arBotts;
  int currentBottNum = -1;

  nlohmann::json inspectorView() const;

 private:
  void lock(int index, bool on);
  bool locked(int index) const;
  void payPlay();
  void payShower();
};

}  // namespace game
