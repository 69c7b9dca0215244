/*
 * Converts one record of an owned animal to its saved form and back, giving an empty result unless
 * both fields pass their checks.
 */
#include "game/AloneAnimalSettObj.h"

#include <algorithm>

#include "game/AnimalTypes.h"
#include "game/NumberRules.h"

namespace game {

engine::Value AloneAnimalSettObj::toStored() const {
  return engine::Value{{"typeAnimal", typeAnimal}, {"num", num}};
}

std::optional<AloneAnimalSettObj> AloneAnimalSettObj::fromStored(const engine::Value& stored) {
  if (!stored.is_object()) return std::nullopt;
  const auto type = stored.find("typeAnimal");
  const auto num = stored.find("num");
  if (type == stored.end() || !type->is_string()) return std::nullopt;
  // Only the zoo's own animals: any other text, however long, names none.
  const auto& types = AnimalTypes::TYPE_BY_NUM;
  // Compares the text in place; it is copied only once the number has passed too.
  if (std::find(types.begin(), types.end(), type->get_ref<const std::string&>()) == types.end())
    return std::nullopt;
  if (num == stored.end() || !num->is_number()) return std::nullopt;
  const double n = num->get<double>();
  // Negating the range test also refuses NaN, for which both comparisons are false.
  if (!(n >= 0 && n < AnimalTypes::ANIMALS_NUM)) return std::nullopt;
  return AloneAnimalSettObj{type->get<std::string>(), toUint32(n)};
}

}  // namespace game
