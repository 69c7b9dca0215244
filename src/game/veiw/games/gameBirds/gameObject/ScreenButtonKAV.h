#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/text_field.h"

namespace game {

// A big button of the knock-down menus, drawn in the screens' art: a plate
// (`podl`) and the text it shows (`label`).
class ScreenButtonKAV {
 public:
  // The button's place when a layout puts it out of view.
  static constexpr double OUT_OF_VIEW_X = -1000;

  explicit ScreenButtonKAV(std::shared_ptr<engine::Clip> mc);
  ScreenButtonKAV(const ScreenButtonKAV&) = delete;
  ScreenButtonKAV& operator=(const ScreenButtonKAV&) = delete;

  void setLabel(const std::string& text);
  std::string label() const { return label_ ? label_->text() : std::string(); }
  void setPlateAlpha(double alpha);
  [[nodiscard]] engine::Subscription onClick(std::function<void()> handler);

  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }
  engine::Clip& operator*() const { return *mc_; }
  engine::Clip* operator->() const { return mc_.get(); }

 private:
  std::shared_ptr<engine::Clip> mc_;
  std::shared_ptr<engine::TextField> label_;
  std::shared_ptr<engine::Node> podl_;
};

}  // namespace game
