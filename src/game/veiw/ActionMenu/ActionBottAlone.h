#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "game/graph/KavColorTransform.h"

namespace game {

class ActionMenu;

// One care button of the action menu. A locked button is dimmed and takes no
// pointer; an enabled one lightens under the pointer, darkens when pressed
// and starts its care action when clicked.
class ActionBottAlone : public engine::Node {
 public:
  static constexpr double LOCKED_ALPHA = 0.3;
  static constexpr double SELECTED_SCALE = 1.5;

  // Builds the button and starts its entrance, which ends by enabling it.
  ActionBottAlone(ActionMenu& menu, int num);
  ~ActionBottAlone() override;

  void toLock(bool on);
  void toScale(bool on);
  void toEnabled(bool on);
  void toDelete();

  int num;
  bool nowLock = true;
  std::shared_ptr<engine::Clip> mc;
  std::shared_ptr<engine::Node> bott, ico, podl, lock;

  bool enabled() const { return !reactions_.empty(); }

 private:
  void iconFade(double offset);
  void entered();

  ActionMenu& menu_;
  std::unique_ptr<KavColorTransform> icoCol_;
  engine::SubscriptionBag reactions_;
};

}  // namespace game
