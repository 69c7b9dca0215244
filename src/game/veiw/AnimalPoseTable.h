#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace game {

class AloneAnimal;
class AnimalActionBase;

// The figure and the action layer of one pose, as the roster shows them.
struct AnimalPosePair {
  std::shared_ptr<AloneAnimal> figure;
  std::shared_ptr<AnimalActionBase> action;
};

// Builds the pair of the pose, unstarted, with the figure at place `num` of
// the roster. A pose the table does not know gets the usual pose's pair.
AnimalPosePair createPosePair(std::string_view pose, std::uint32_t num);

}  // namespace game
