#pragma once

namespace game {

// The poses of the animal in the care scene. The model keeps the current one;
// the roster builds the figure and action layer for it. The animal figure
// class takes these constants over by deriving from this struct.
struct AloneAnimalPoses {
  static constexpr const char* ANIMAL_HIPPO = "animal_hippo";

  static constexpr const char* ANIMAL_POSE_USIAL = "animal_hippo_pose_usial";
  static constexpr const char* ANIMAL_POSE_PLAY = "animal_hippo_pose_play";
  static constexpr const char* ANIMAL_POSE_EAT = "animal_hippo_pose_eat";
  static constexpr const char* ANIMAL_POSE_SICK = "animal_hippo_pose_sick";
  static constexpr const char* ANIMAL_POSE_SLEEP = "animal_hippo_pose_sleep";
  static constexpr const char* ANIMAL_POSE_SNOWER = "animal_hippo_pose_snower";
};

}  // namespace game
