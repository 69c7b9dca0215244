/*
 * Makes a node a one-shot button: enabling subscribes press and click, and a click unsubscribes
 * both before it runs the report.
 */
#include "game/veiw/infoPan/InfoPanBott.h"

#include "game/ScreenKit.h"

namespace game {

InfoPanBott::InfoPanBott(std::shared_ptr<engine::Node> bott, std::function<void()> onClick)
    : bott_(std::move(bott)), onClick_(std::move(onClick)) {
  if (bott_) bott_->buttonMode = true;
}

void InfoPanBott::toEnabled(bool on) {
  // Cleared first, so enabling twice never doubles the handlers.
  subs_.clear();
  if (!on || !bott_) return;
  subs_ += bott_->onPointer(engine::events::kPointerDown,
                            [](engine::PointerEvent&) { playClickSound(); });
  subs_ += bott_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) {
    toEnabled(false);
    // The report may delete the panel and this button with it.
    const auto report = onClick_;
    report();
  });
}

}  // namespace game
