/*
 * Writes colour offsets to a weakly held node, either at once or step by step from a timer. A fade
 * stores its targets, steps and one direction per channel, and each tick reads the node's present
 * offsets, moves them and writes them back. When the three channels have arrived, the timer goes
 * first and the completion callback runs after it.
 */
#include "game/graph/KavColorTransform.h"

namespace game {

namespace {
constexpr double kFadeTickMs = 10;
}

KavColorTransform::KavColorTransform(const std::shared_ptr<engine::Node>& mc) : mc_(mc) {}

void KavColorTransform::apply(double r, double g, double b) {
  if (auto node = mc_.lock()) node->colorTransform = engine::ColorTransform::offsets(r, g, b);
}

void KavColorTransform::stopFade() {
  timerTick_.reset();
  timer_.reset();
  temp_ar_.reset();
  ar_koef_.reset();
}

void KavColorTransform::cAllWhite() {
  cSetTransform({255, 255, 255});
}

void KavColorTransform::cAllBlack() {
  cSetTransform({-255, -255, -255});
}

void KavColorTransform::cSetTransform(const std::array<double, 3>& offsets) {
  stopFade();
  apply(offsets[0], offsets[1], offsets[2]);
}

void KavColorTransform::cSetDynamic(const std::array<double, 6>& targetsAndSteps,
                                    std::function<void()> onComplete) {
  onComplete_ = std::move(onComplete);
  stopFade();
  temp_ar_ = targetsAndSteps;
  std::array<int, 3> directions{1, 1, 1};
  if (auto node = mc_.lock()) {
    const auto& ct = node->colorTransform;
    const double current[3] = {ct.redOffset, ct.greenOffset, ct.blueOffset};
    // Direction 1 lowers a channel and -1 raises it: from -30 to a target of 50 it is -1.
    for (int i = 0; i < 3; ++i)
      if (current[i] < targetsAndSteps[i]) directions[i] = -1;
  }
  ar_koef_ = directions;
  timer_ = std::make_unique<engine::Timer>(kFadeTickMs, 0);
  timerTick_ = timer_->onTick([this] { tick(); });
  timer_->start();
}

void KavColorTransform::tick() {
  auto node = mc_.lock();
  if (!node) {  // the node went before its fade: nothing left to tint
    stopFade();
    return;
  }
  const auto& ct = node->colorTransform;
  const double current[3] = {ct.redOffset, ct.greenOffset, ct.blueOffset};
  auto& k = *ar_koef_;
  const auto& ar = *temp_ar_;
  double next[3];
  for (int i = 0; i < 3; ++i) {
    const double target = ar[i], step = ar[i + 3];
    // Multiplying by the direction lets one comparison serve both ways. From 255 to 0 by 11 a
    // channel reaches 2, then -9, and the next tick sets it to exactly 0.
    if (k[i] != 0 && current[i] * k[i] > target * k[i]) {
      next[i] = current[i] - step * k[i];
    } else {
      k[i] = 0;
      next[i] = target;
    }
  }
  o_color = {next[0], next[1], next[2]};
  apply(next[0], next[1], next[2]);
  if (k[0] != 0 || k[1] != 0 || k[2] != 0) return;

  stopFade();
  if (auto done = std::move(onComplete_)) {
    onComplete_ = nullptr;
    // The callback may destroy this object, so a weak copy on the stack tells whether members may
    // still be touched.
    std::weak_ptr<int> alive = alive_;
    done();  // may start a new fade, or tear down the helper's owner
    if (alive.expired()) return;
  }
  o_color = {};
}

void KavColorTransform::reset_timer() {
  stopFade();
}

void KavColorTransform::to_delete() {
  stopFade();
  onComplete_ = nullptr;
  o_color = {};
}

}  // namespace game
