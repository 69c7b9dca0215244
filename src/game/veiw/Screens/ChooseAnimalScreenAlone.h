#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/display/clip.h"
#include "engine/display/color_transform.h"
#include "engine/time/timer.h"

namespace game {

class PomvaleModel;

// One of the six animals standing in the choice screen's landscape. It is no
// display node of its own: it drives its animal clip (anim_1 to anim_6) of the
// screen clip, shows it after its turn, and passes the pointer on to the
// screen through the model once the animal may be picked.
class ChooseAnimalScreenAlone {
 public:
  struct Entry {
    const char* clipChild;
    double nameX, nameY;
  };
  // By entry index, which is the animal number.
  static const Entry ENTRIES[6];
  // The grey look of an animal that cannot be picked, given to its `gray` copy.
  static engine::ColorTransform grayLook();

  ChooseAnimalScreenAlone(const std::shared_ptr<engine::Node>& screenClip, std::uint32_t num,
                          bool forNew);
  ~ChooseAnimalScreenAlone();
  ChooseAnimalScreenAlone(const ChooseAnimalScreenAlone&) = delete;
  ChooseAnimalScreenAlone& operator=(const ChooseAnimalScreenAlone&) = delete;

  // The appearance: after num x 100 ms the animal fades in, then takes input
  // if it may be picked.
  void toViz();
  // Back to where it was drawn.
  void toPlace();
  // To where it was drawn, shifted by `shift`.
  void toMove(double shift);
  // Lets go of the pointer and stops its tweens and its timer.
  void toDelete();
  // The pressed look of the grey copy, and back.
  void toPress(bool down);

  const std::shared_ptr<engine::Node>& clip() const { return mc; }
  const std::shared_ptr<engine::Clip>& nameLabel() const { return nm; }
  const std::shared_ptr<engine::Node>& gray() const { return gray_; }
  const std::string& type() const { return typeAnimal; }
  std::uint32_t number() const { return num; }
  bool notChosen() const { return iAmNotSelect; }
  double drawnX() const { return startXPosition; }
  bool takesInput() const { return !subs_.empty(); }

 private:
  void shown();
  bool mayBePicked(bool& showColours) const;

  PomvaleModel& model;
  std::shared_ptr<engine::Node> mc;
  std::uint32_t num;
  std::unique_ptr<engine::Timer> timer_;
  engine::Subscription timerDone_;
  bool iAmNotSelect = true;
  double startXPosition = 0;
  std::string typeAnimal;
  bool forNew;
  std::shared_ptr<engine::Clip> nm;
  std::shared_ptr<engine::Node> gray_;
  engine::SubscriptionBag subs_;
};

}  // namespace game
