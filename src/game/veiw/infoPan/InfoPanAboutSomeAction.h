#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "game/veiw/infoPan/InfoPanBott.h"

namespace game {

// The need notice: one sentence saying what the current animal needs, with one
// button that closes it. It fades in over the canvas centre; only then does the
// button take input. Closing reports the kind to the entry object, which
// decides what follows (the hunger notice starts the feeding).
//
// Art `infoPanAnimalsActionMC`: text field `txt`, button `bott`.
class InfoPanAboutSomeAction : public engine::Node {
 public:
  static constexpr const char* SYMBOL = "infoPanAnimalsActionMC";
  static constexpr const char* HANGRY = "hangry";
  static constexpr const char* WASH = "wash";
  static constexpr const char* PLAY = "play";
  static constexpr const char* SLEEP = "sleep";
  static constexpr const char* SICK = "sick";
  static constexpr double FADE_IN_TIME = 0.5;

  explicit InfoPanAboutSomeAction(std::string kind);
  ~InfoPanAboutSomeAction() override;

  // What the notice says of this animal; nothing for an unknown kind.
  static std::optional<std::string> textFor(const std::string& kind, std::uint32_t animal);

  void toDelete();

  const std::string& action() const { return action_; }
  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }
  bool takesInput() const { return bott_.enabled(); }

 private:
  std::string text() const;

  std::string action_;
  std::shared_ptr<engine::Clip> mc_;
  InfoPanBott bott_;
  engine::Subscription inspection_;
};

}  // namespace game
