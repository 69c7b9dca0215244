#include "game/template/ScreenTemplate.h"

#include <cmath>
#include <numbers>

#include "engine/core/context.h"
#include "engine/events/event.h"
#include "game/PomvaleModel.h"
#include "game/ScreenKit.h"

namespace game {

namespace {
constexpr double kButtonX = PomvaleModel::ORIGINAL_WIDTH / 2;
constexpr double kButtonY = 700;
constexpr double kBobPeriodFrames = 60;
}  // namespace

ScreenTemplate::ScreenTemplate(std::function<void()> done) : done_(std::move(done)) {
  name = "screenTemplate";
  background_ = std::make_shared<engine::Shape>();
  background_->graphics().beginFill(0xF7E7C6);
  background_->graphics().drawRect(0, 0, PomvaleModel::ORIGINAL_WIDTH,
                                   PomvaleModel::ORIGINAL_HEIGHT);
  background_->alpha = 0;
  addChild(background_);

  button_ = std::make_shared<engine::Shape>();
  button_->name = "button";
  button_->graphics().beginFill(0xF6A33B);
  button_->graphics().drawCircle(0, 0, 60);
  button_->x = kButtonX;
  button_->y = kButtonY;
  button_->visible = false;
  button_->buttonMode = true;
  addChild(button_);

  // The tween's target is one of our nodes: the teardown stops it with them.
  gameTweens().add(background_, {{"alpha", 1}},
                   {.time = FADE_IN_TIME, .onComplete = [this] { showButton(); }});
  own(engine::Context::current().inspector().add("screenTemplate", [this] {
    return nlohmann::json{{"buttonShown", button_->visible}, {"reported", reported_}};
  }));
}

void ScreenTemplate::showButton() {
  button_->visible = true;
  // What the screen owns ends with its teardown: no handler outlives it.
  own(button_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) { press(); }));
  auto& clock = engine::Context::current().clock();
  own(clock.onFrame([this, &clock] {
    const double phase = static_cast<double>(clock.frameCount()) / kBobPeriodFrames;
    button_->y = kButtonY + BOB_HEIGHT * std::sin(phase * 2 * std::numbers::pi);
  }));
}

void ScreenTemplate::press() {
  if (reported_) return;  // one report, however often it is pressed
  reported_ = true;
  playClickSound();
  if (done_) done_();
}

void ScreenTemplate::toDelete() {
  reported_ = true;  // a press still on its way reports nothing
  done_ = nullptr;
}

}  // namespace game
