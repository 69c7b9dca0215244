/*
 * Gives each look mode and the teardown to both eyes, which hold all the state; the constructor
 * takes the right lid before the left and pairs each with its own eye.
 */
#include "game/veiw/AnimalEyes.h"

namespace game {

AnimalEyes::AnimalEyes(const std::shared_ptr<engine::Node>& leftEye,
                       const std::shared_ptr<engine::Node>& rightEye,
                       const std::shared_ptr<engine::Node>& rightLid,
                       const std::shared_ptr<engine::Node>& leftLid)
    : left_(leftEye, leftLid, AnimalEyeAlone::LEFT),
      right_(rightEye, rightLid, AnimalEyeAlone::RIGHT) {}

void AnimalEyes::lookAt(int mode) {
  left_.toMove(mode);
  right_.toMove(mode);
}

void AnimalEyes::toDelete() {
  left_.toDelete();
  right_.toDelete();
}

}  // namespace game
