#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/text_field.h"

namespace game {

// The play screen's small buttons (restart, end), drawn in its art: the label
// lights up gold under the pointer. Clicks are the screen's to handle.
class GameButton {
 public:
  static constexpr std::uint32_t LABEL_COLOUR = 0xFFFFFF;
  static constexpr std::uint32_t OVER_COLOUR = 0xD6AE38;

  explicit GameButton(std::shared_ptr<engine::Clip> mc);
  GameButton(const GameButton&) = delete;
  GameButton& operator=(const GameButton&) = delete;

  // Shows the text with a hard little shadow.
  void setLabel(const std::string& text);
  void setEnabled(bool on) { mc_->mouseEnabled = on; }
  bool enabled() const { return mc_->mouseEnabled; }
  [[nodiscard]] engine::Subscription onClick(std::function<void()> handler);

  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }
  const std::shared_ptr<engine::TextField>& txtLabel() const { return txtLabel_; }

 private:
  void colourLabel(std::uint32_t colour);

  std::shared_ptr<engine::Clip> mc_;
  std::shared_ptr<engine::TextField> txtLabel_;
  engine::SubscriptionBag rollover_;
};

}  // namespace game
