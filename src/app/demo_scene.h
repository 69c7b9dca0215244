#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "engine/display/shape.h"
#include "engine/display/text_field.h"

namespace engine {
class LocalStore;
class SoundChannel;
}  // namespace engine

namespace app {

// A small scene built from the engine's own nodes: a meadow with a bouncing
// ball and a button that counts its presses in a store. It shows the engine
// working before the game stands on it.
class DemoScene : public engine::Node {
 public:
  static constexpr const char* kStoreName = "PomvaleDemo";

  static std::shared_ptr<DemoScene> create(engine::LocalStore& store);
  ~DemoScene() override;
  int clicks() const { return clicks_; }

 private:
  explicit DemoScene(engine::LocalStore& store) : store_(store) {}
  void build();
  void bounce();
  void pressed();
  void showClicks();

  engine::LocalStore& store_;
  int clicks_ = 0;
  std::shared_ptr<engine::Shape> ball_;
  std::shared_ptr<engine::Node> button_;
  std::shared_ptr<engine::TextField> label_;
  std::shared_ptr<engine::SoundChannel> music_;
  engine::SubscriptionBag subs_;
};

}  // namespace app
