#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/node.h"
#include "engine/time/timer.h"
#include "game/veiw/infoPan/InfoPanBott.h"

namespace game {

// The daily greeting: on each of an animal's first six game days the child is
// greeted by nickname, with the animal's name, the day's number and a picture
// of that day. It waits its delay, fades in, and only then can be closed.
//
// Art `infoPan1mc`: frame day + 10 x animal (1-6 the hippo, ... 51-56 the
// lion), text fields `dayTxt` and `txtBonjour`, button `bott`.
class InfoPan1 : public engine::Node {
 public:
  static constexpr const char* SYMBOL = "infoPan1mc";
  static constexpr double DEFAULT_DELAY_MS = 3000;
  static constexpr double FADE_IN_TIME = 0.5;
  static constexpr std::uint32_t FRAMES_PER_ANIMAL = 10;

  explicit InfoPan1(std::uint32_t day, double delayMs = DEFAULT_DELAY_MS);
  ~InfoPan1() override;

  static int frameFor(std::uint32_t day, std::uint32_t animal) {
    return static_cast<int>(day + FRAMES_PER_ANIMAL * animal);
  }
  // "Bonjour ", the nickname and the animal's name; without a nickname yet the
  // child is still greeted, with the animal's name alone.
  static std::string bonjourLine(std::uint32_t animal);

  void toDelete();

  const std::shared_ptr<engine::Clip>& mc() const { return mc_; }
  bool takesInput() const { return bott_.enabled(); }
  bool waiting() const { return timer_ != nullptr; }

 private:
  void onDelayOver();
  std::string fieldText(const char* field) const;

  std::uint32_t day_;
  std::shared_ptr<engine::Clip> mc_;
  InfoPanBott bott_;
  std::unique_ptr<engine::Timer> timer_;
  engine::Subscription timerDone_;
  engine::Subscription inspection_;
};

}  // namespace game
