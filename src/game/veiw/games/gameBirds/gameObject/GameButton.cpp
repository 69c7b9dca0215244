/*
 * Wraps a clip as a button whose label changes colour as the pointer enters and leaves. The label
 * is optional: without a txtLabel child the text and colour calls do nothing, while clicks still
 * work.
 */
#include "game/veiw/games/gameBirds/gameObject/GameButton.h"

#include "engine/display/filters.h"

namespace game {

GameButton::GameButton(std::shared_ptr<engine::Clip> mc)
    : mc_(std::move(mc)), txtLabel_(mc_->findAs<engine::TextField>("txtLabel")) {
  mc_->gotoAndStop(1);
  // The clip itself becomes the pointer target, so its label does not take the events.
  mc_->mouseChildren = false;
  mc_->buttonMode = true;
  if (txtLabel_) txtLabel_->setAutoSize(engine::AutoSize::Left);
  rollover_.add(mc_->onPointer(engine::events::kPointerOver,
                               [this](engine::PointerEvent&) { colourLabel(OVER_COLOUR); }));
  rollover_.add(mc_->onPointer(engine::events::kPointerOut,
                               [this](engine::PointerEvent&) { colourLabel(LABEL_COLOUR); }));
}

void GameButton::setLabel(const std::string& text) {
  if (!txtLabel_) return;
  txtLabel_->setText(text);
  // The list is replaced, not extended, so setting the label again does not stack shadows.
  txtLabel_->filters = {engine::DropShadowFilter{
      .distance = 2, .angle = 45, .color = 0, .alpha = 1, .blurX = 0, .blurY = 0, .strength = 0.5}};
}

engine::Subscription GameButton::onClick(std::function<void()> handler) {
  return mc_->onPointer(engine::events::kClick,
                        [h = std::move(handler)](engine::PointerEvent&) { h(); });
}

void GameButton::colourLabel(std::uint32_t colour) {
  if (!txtLabel_) return;
  // The format is read, recoloured and set back, which keeps the label's other text settings.
  auto format = txtLabel_->format();
  format.color = colour;
  txtLabel_->setFormat(format);
}

}  // namespace game
