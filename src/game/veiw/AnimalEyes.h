#pragma once

#include <memory>

#include "engine/display/node.h"
#include "game/veiw/AnimalEyeAlone.h"

namespace game {

// Both eyes of the current figure, moved together. Feeding, healing and play
// make the animal look through the model's animalEyes.
class AnimalEyes {
 public:
  AnimalEyes(const std::shared_ptr<engine::Node>& leftEye,
             const std::shared_ptr<engine::Node>& rightEye,
             const std::shared_ptr<engine::Node>& rightLid,
             const std::shared_ptr<engine::Node>& leftLid);

  // One of AloneAnimal's look modes, for both eyes.
  void lookAt(int mode);
  void toDelete();

  AnimalEyeAlone& left() { return left_; }
  AnimalEyeAlone& right() { return right_; }

 private:
  AnimalEyeAlone left_;
  AnimalEyeAlone right_;
};

}  // namespace game
