/*
 * Finds the pose's row in a table and calls its maker, so the choice of classes is kept as data
 * rather than as a chain of conditions.
 */
#include "game/veiw/AnimalPoseTable.h"

#include <algorithm>
#include <iterator>

#include "game/veiw/AlineAnimalHippoShower.h"
#include "game/veiw/AloneAnimal.h"
#include "game/veiw/animalAction/AlineAnimalHippoEat.h"
#include "game/veiw/animalAction/AlineAnimalHippoPlay.h"
#include "game/veiw/animalAction/AlineAnimalHippoSleep.h"
#include "game/veiw/animalAction/AnimalActionBase.h"
#include "game/veiw/animalAction/AnimalActionEat.h"
#include "game/veiw/animalAction/AnimalActionSick.h"
#include "game/veiw/animalAction/AnimalActionSleep.h"

namespace game {

namespace {

// Gives every row's maker the same signature, which lets plain function pointers to different
// class pairs share one table. The roster place goes to the figure alone. Figure must convert to
// AloneAnimal and Action to AnimalActionBase; AnimalActionSick is the figure of the sick row,
// whatever its name suggests.
template <typename Figure, typename Action>
AnimalPosePair makePair(std::uint32_t num) {
  return {std::make_shared<Figure>(num), std::make_shared<Action>()};
}

struct PoseRow {
  std::string_view pose;
  AnimalPosePair (*create)(std::uint32_t num);
};

// One row per pose that has its figure and action; a pose joins the care scene
// by adding its row here.
constexpr PoseRow kPoses[] = {
    {AloneAnimalPoses::ANIMAL_POSE_USIAL, makePair<AloneAnimal, AnimalActionBase>},
    {AloneAnimalPoses::ANIMAL_POSE_EAT, makePair<AlineAnimalHippoEat, AnimalActionEat>},
    {AloneAnimalPoses::ANIMAL_POSE_SLEEP, makePair<AlineAnimalHippoSleep, AnimalActionSleep>},
    {AloneAnimalPoses::ANIMAL_POSE_PLAY, makePair<AlineAnimalHippoPlay, AnimalActionBase>},
    {AloneAnimalPoses::ANIMAL_POSE_SICK, makePair<AnimalActionSick, AnimalActionBase>},
    {AloneAnimalPoses::ANIMAL_POSE_SNOWER, makePair<AlineAnimalHippoShower, AnimalActionBase>},
};

}  // namespace

AnimalPosePair createPosePair(std::string_view pose, std::uint32_t num) {
  const auto row = std::find_if(std::begin(kPoses), std::end(kPoses),
                                [pose](const PoseRow& r) { return r.pose == pose; });
  // The first row doubles as the fallback, so the usual pose has to stay there.
  return (row != std::end(kPoses) ? row->create : kPoses[0].create)(num);
}

}  // namespace game
