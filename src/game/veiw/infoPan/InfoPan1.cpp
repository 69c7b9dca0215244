/*
 * Shows the day's greeting in stages: the constructor fills a transparent panel and starts a
 * one-shot timer, onDelayOver fades the panel in, and the end of the fade enables the button. A
 * click on it tells the entry object that the panel can go. toDelete may come at any stage and
 * cancels whatever is still pending.
 */
#include "game/veiw/infoPan/InfoPan1.h"

#include "engine/core/context.h"
#include "engine/display/text_field.h"
#include "engine/tween/tweens.h"
#include "game/AnimalTypes.h"
#include "game/GameAssets.h"
#include "game/PomvaleEntryContract.h"
#include "game/PomvaleModel.h"
#include "game/veiw/infoPan/InfoPanPlacement.h"

namespace game {

// An animal number past the name table gives an empty name, so the line still forms. A missing
// nickname and an empty one are treated alike.
std::string InfoPan1::bonjourLine(std::uint32_t animal) {
  const auto nickName = PomvaleModel::getInstance().nickName();
  const std::string name =
      animal < AnimalTypes::ANIMALS_NUM ? AnimalTypes::NAME_BY_NUM[animal] : "";
  if (!nickName || nickName->empty()) return "Bonjour " + name;
  return "Bonjour " + *nickName + " " + name;
}

InfoPan1::InfoPan1(std::uint32_t day, double delayMs)
    : day_(day), mc_(createClip(SYMBOL)), bott_(mc_->find("bott"), [] {
        if (auto* main = PomvaleModel::getInstance().main) main->infoPanReadyForDelete();
      }) {
  name = "infoPan";
  mc_->name = "mc";
  const auto animal = PomvaleModel::getInstance().curentAnimalNow;
  // Day 3 of animal 1 gives frame 3 + 10 x 1 = 13.
  mc_->gotoAndStop(frameFor(day_, animal));
  if (auto txt = mc_->findAs<engine::TextField>("dayTxt"))
    txt->setText("Jour " + std::to_string(day_));
  if (auto txt = mc_->findAs<engine::TextField>("txtBonjour")) txt->setText(bonjourLine(animal));
  placeInfoPanAtCentre(*mc_);
  addChild(mc_);

  timer_ = std::make_unique<engine::Timer>(delayMs, 1);
  timerDone_ = timer_->onComplete([this] { onDelayOver(); });
  timer_->start();

  inspection_ = engine::Context::current().inspector().add("greeting", [this] {
    return nlohmann::json{{"day", day_},
                          {"frame", mc_->currentFrame()},
                          {"dayTxt", fieldText("dayTxt")},
                          {"txtBonjour", fieldText("txtBonjour")},
                          {"waiting", waiting()},
                          {"takesInput", takesInput()}};
  });
}

InfoPan1::~InfoPan1() {
  // The fade's completion captures this object, so the tween must not outlive it. The check covers
  // a panel destroyed after the engine context.
  if (engine::Context::exists()) engine::Context::current().tweens().removeTweens(mc_);
}

// From here waiting() is false, while takesInput() stays false until the fade ends.
void InfoPan1::onDelayOver() {
  timerDone_.reset();
  timer_.reset();
  engine::Context::current().tweens().add(
      mc_, {{"alpha", 1}}, {.time = FADE_IN_TIME, .onComplete = [this] { bott_.toEnabled(true); }});
}

std::string InfoPan1::fieldText(const char* field) const {
  auto txt = mc_->findAs<engine::TextField>(field);
  return txt ? txt->text() : std::string();
}

void InfoPan1::toDelete() {
  // Closed before its delay ran out: it must never fade in afterwards.
  if (timer_) timer_->stop();
  timerDone_.reset();
  timer_.reset();
  bott_.toEnabled(false);
  // Left running, the fade would end by enabling the button that was just disabled.
  engine::Context::current().tweens().removeTweens(mc_);
  inspection_.reset();
  removeChildren();
}

}  // namespace game
