#pragma once

#include <memory>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/pixel_buffer.h"

namespace game {

class MusicSwitch;

// The animated title that opens every run: the sky fades in, the logo grows
// and settles, the landscape rises, a progress bar fills, the landscape sinks
// again and the start button fades in. A click on it sends the logo's top part
// away and reports "first_screen".
class FirstScreenMain : public engine::Node {
 public:
  static constexpr double kBarStart = -720;

  FirstScreenMain();
  ~FirstScreenMain() override;

  void toCreate();
  void toDelete();

  // The bar's move in one frame for a uniform random number in [0, 1): a whole
  // step of 1 to 11, the ends half as likely as the others.
  static double barStep(double random);

  // The parts, for the sequence's checks.
  const std::shared_ptr<engine::Clip>& background() const { return blue_; }
  const std::shared_ptr<engine::Clip>& progress() const { return progress_; }
  const std::shared_ptr<engine::Clip>& startButton() const { return startBott_; }
  const std::shared_ptr<engine::Clip>& logoTop() const { return pomvaleLogo4_; }
  const std::shared_ptr<engine::Bitmap>& layer(int i) const { return fon_[i - 1]; }
  const std::shared_ptr<MusicSwitch>& musicSwitch() const { return musicSwitch_; }
  bool takesInput() const { return !startSubs_.empty(); }

 private:
  void backgroundIn();
  void logoMainIn();
  void logoSecondIn();
  void progressIn();
  void stepBar();
  void progressOut();
  void startButtonIn();
  void startClicked();

  std::shared_ptr<engine::Clip> blue_;
  std::shared_ptr<engine::Bitmap> fon_[3];
  std::shared_ptr<engine::Clip> pomvaleLogo1_, pomvaleLogo2_, pomvaleLogo3_, pomvaleLogo4_;
  std::shared_ptr<engine::Clip> progress_;
  std::shared_ptr<engine::Node> bar_;
  std::shared_ptr<engine::Clip> startBott_;
  std::shared_ptr<MusicSwitch> musicSwitch_;
  engine::Subscription barSteps_;
  engine::SubscriptionBag startSubs_;
  bool leaving_ = false;
};

}  // namespace game
