#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/display/node.h"
#include "game/AloneAnimalArrayContract.h"

namespace game {

class AloneAnimal;
class AnimalActionBase;

// The care scene's roster: it owns the animal figure and the action layer of
// the current pose and swaps them when the pose changes. At most one pair is
// alive; during a change the leaving pair stays until its figure reports, and
// the pair built then is the one of the pose current at that moment, so quick
// changes build exactly one new pair.
class AloneAnimalArray : public engine::Node, public AloneAnimalArrayContract {
 public:
  AloneAnimalArray();
  ~AloneAnimalArray() override;

  // Starts the change to the model's current pose.
  void toCreateNewAnimalPoze();
  // The figure at `num` has left: the pair goes and the next one comes.
  void animalReadyForDelete(std::uint32_t num);
  void toChangeCleanForBody(std::uint32_t clean) override;
  // Deletes the live pair at once, for a scene that replaces this one.
  void toDelete();

  // Parallel lists; an entry is empty once its pair has been deleted.
  std::vector<std::shared_ptr<AloneAnimal>> arAnimals;
  std::vector<std::shared_ptr<AnimalActionBase>> arActions;

  // The live figure and action layer, or null.
  std::shared_ptr<AloneAnimal> liveFigure() const;
  std::shared_ptr<AnimalActionBase> liveAction() const;

 private:
  void createPair();
  void deletePair(std::uint32_t num);
};

}  // namespace game
