#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/store/store_backend.h"

namespace game {

// One animal the player has taken into care: its type identifier (see
// AnimalTypes) and its number. The list of these, in the order of choice, is
// saved; its last record is the newest animal.
class AloneAnimalSettObj {
 public:
  std::string typeAnimal;
  std::uint32_t num = 0;

  // As saved: {"typeAnimal": ..., "num": ...}.
  engine::Value toStored() const;
  // Empty for a saved entry that names no animal (not a record, no type text,
  // a type that is none of the zoo's, or a number outside 0..5).
  static std::optional<AloneAnimalSettObj> fromStored(const engine::Value& stored);

  friend bool operator==(const AloneAnimalSettObj&, const AloneAnimalSettObj&) = default;
};

}  // namespace game
