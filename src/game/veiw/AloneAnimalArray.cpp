/*
 * Swaps the figure and action layer of one pose for those of the next. toCreateNewAnimalPoze only
 * asks the live pair to leave, or builds one at once if there is none. The figure later calls
 * animalReadyForDelete with its number, which deletes that pair and builds the next. A pair's
 * number is its index in both lists, so the two must grow and be cleared together.
 */
#include "game/veiw/AloneAnimalArray.h"

#include <algorithm>

#include "game/PomvaleModel.h"
#include "game/veiw/AloneAnimal.h"
#include "game/veiw/AnimalPoseTable.h"
#include "game/veiw/animalAction/AnimalActionBase.h"

namespace game {

AloneAnimalArray::AloneAnimalArray() {
  name = "arAnimals";
}

AloneAnimalArray::~AloneAnimalArray() = default;

std::shared_ptr<AloneAnimal> AloneAnimalArray::liveFigure() const {
  return arAnimals.empty() ? nullptr : arAnimals.back();
}

std::shared_ptr<AnimalActionBase> AloneAnimalArray::liveAction() const {
  return arActions.empty() ? nullptr : arActions.back();
}

void AloneAnimalArray::toCreateNewAnimalPoze() {
  auto figure = liveFigure();
  if (!figure) {
    createPair();
    return;
  }
  figure->toDeleteViz();
  if (auto action = liveAction()) action->toDeleteViz();
}

void AloneAnimalArray::animalReadyForDelete(std::uint32_t num) {
  deletePair(num);
  createPair();
}

void AloneAnimalArray::deletePair(std::uint32_t num) {
  if (num < arAnimals.size() && arAnimals[num]) {
    arAnimals[num]->toDelete();
    removeChild(arAnimals[num].get());
    arAnimals[num].reset();
  }
  if (num < arActions.size() && arActions[num]) {
    arActions[num]->toDelete();
    removeChild(arActions[num].get());
    arActions[num].reset();
  }
  // Entries are emptied and not erased, so other numbers stay valid. Once all are empty the lists
  // restart, and the next pair is number 0 again.
  const auto empty = [](const auto& entry) { return entry == nullptr; };
  if (std::all_of(arAnimals.begin(), arAnimals.end(), empty) &&
      std::all_of(arActions.begin(), arActions.end(), empty)) {
    arAnimals.clear();
    arActions.clear();
    removeChildren();
  }
}

void AloneAnimalArray::createPair() {
  const auto num = static_cast<std::uint32_t>(arAnimals.size());
  auto [figure, action] = createPosePair(PomvaleModel::getInstance().AMINAL_CURRENT_POZE, num);
  // shared_from_this needs the roster itself to be held by a shared_ptr.
  figure->setRoster(std::static_pointer_cast<AloneAnimalArray>(shared_from_this()));
  addChild(figure);
  addChild(action);
  // The pair is listed before toCreate runs, so liveFigure already returns it during its own
  // set-up.
  arAnimals.push_back(figure);
  arActions.push_back(action);
  figure->toCreate();
  action->toCreate();
}

void AloneAnimalArray::toChangeCleanForBody(std::uint32_t clean) {
  if (arAnimals.empty() || arActions.empty()) return;
  const std::size_t last = arActions.size() - 1;
  if (last < arAnimals.size() && arAnimals[last]) arAnimals[last]->toChangeCleanForBody(clean);
}

void AloneAnimalArray::toDelete() {
  // The size is read again on each round because deletePair clears the lists with the last pair,
  // which ends the loop.
  for (std::uint32_t num = 0; num < arAnimals.size(); ++num) deletePair(num);
  arAnimals.clear();
  arActions.clear();
  removeChildren();
}

}  // namespace game
