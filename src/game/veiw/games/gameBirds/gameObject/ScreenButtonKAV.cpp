/*
 * Wraps a menu button's clip, with its label and plate both optional.
 */
#include "game/veiw/games/gameBirds/gameObject/ScreenButtonKAV.h"

namespace game {

// A null clip is replaced by an empty one, so mc_ can be used unchecked. It is initialised first
// because label_ and podl_ are looked up in it.
ScreenButtonKAV::ScreenButtonKAV(std::shared_ptr<engine::Clip> mc)
    : mc_(mc ? std::move(mc) : std::make_shared<engine::Clip>()),
      label_(mc_->findAs<engine::TextField>("label")),
      podl_(mc_->find("podl")) {
  mc_->stop();
  mc_->mouseChildren = false;
  mc_->buttonMode = true;
}

void ScreenButtonKAV::setLabel(const std::string& text) {
  if (label_) label_->setText(text);
}

void ScreenButtonKAV::setPlateAlpha(double alpha) {
  if (podl_) podl_->alpha = alpha;
}

engine::Subscription ScreenButtonKAV::onClick(std::function<void()> handler) {
  return mc_->onPointer(engine::events::kClick,
                        [h = std::move(handler)](engine::PointerEvent&) { h(); });
}

}  // namespace game
