#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/display/shape.h"
#include "engine/display/text_field.h"

namespace game {

class ChooseAnimalScreen;
class PomvaleModel;

// The panel in which the player types the name the daily greeting uses. It
// lies over the whole choice screen until a name is confirmed; the button
// only takes a name that holds something other than blanks.
class NickName : public engine::Node {
 public:
  static constexpr const char* TEMP_TEXT = "Votre nom";
  // Longest name, in characters: it still fits the greeting's line.
  static constexpr std::size_t MAX_CHARS = 12;

  explicit NickName(ChooseAnimalScreen& prevObj);
  ~NickName() override;

  void toDelete();

  // Split at blanks, some part is not empty, and it is not the placeholder.
  static bool isValid(std::string_view text);

  const std::shared_ptr<engine::Clip>& panel() const { return nickNameEditor; }
  const std::shared_ptr<engine::TextField>& field() const { return txt_; }
  const std::shared_ptr<engine::Node>& button() const { return bott; }
  bool buttonEnabled() const { return !bottSubs_.empty(); }

 private:
  void toEnabled(bool on);
  void focusIn();
  void textChanged();
  void focusOut();
  void confirm();

  std::shared_ptr<engine::Shape> veil_;
  std::shared_ptr<engine::Clip> nickNameEditor;
  std::shared_ptr<engine::TextField> txt_;
  std::shared_ptr<engine::Node> bott;
  PomvaleModel& model;
  ChooseAnimalScreen& prevObj;
  engine::SubscriptionBag txtSubs_;
  engine::SubscriptionBag bottSubs_;
  bool confirmed_ = false;
};

}  // namespace game
