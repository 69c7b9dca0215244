#pragma once

#include <array>
#include <cstdint>

namespace game {

// The six animals of the zoo. Their number (0 to 5) indexes the need records,
// the food tables and every per-animal text; their type identifier names them
// in the saved list of chosen animals, on the map and in the shop. The map's
// habitat class takes these constants over by deriving from this struct.
struct AnimalTypes {
  static constexpr std::uint32_t ANIMALS_NUM = 6;

  static constexpr const char* TYPE_ANIMAL_IS_HIPPO = "type_animal_is_hippo";
  static constexpr const char* TYPE_ANIMAL_IS_MADMA = "type_animal_is_madma";
  static constexpr const char* TYPE_ANIMAL_IS_NARY = "type_animal_is_nary";
  static constexpr const char* TYPE_ANIMAL_IS_AFRIKA = "type_animal_is_afrika";
  static constexpr const char* TYPE_ANIMAL_IS_DAMA = "type_animal_is_dama";
  static constexpr const char* TYPE_ANIMAL_IS_ATLAS = "type_animal_is_atlas";

  // By animal number: hippopotamus, lama, lemur, giraffe, gazelle, lion.
  static constexpr std::array<const char*, ANIMALS_NUM> TYPE_BY_NUM = {
      TYPE_ANIMAL_IS_HIPPO,  TYPE_ANIMAL_IS_MADMA, TYPE_ANIMAL_IS_NARY,
      TYPE_ANIMAL_IS_AFRIKA, TYPE_ANIMAL_IS_DAMA,  TYPE_ANIMAL_IS_ATLAS};
  // How the notices and the daily greeting call each animal.
  static constexpr std::array<const char*, ANIMALS_NUM> NAME_BY_NUM = {
      "Tapotame", "Lama", "Le lémurien", "Africa", "La gazelle", "Atlas"};
  // The title of each animal's quiz.
  static constexpr std::array<const char*, ANIMALS_NUM> QUIZ_TITLE_BY_NUM = {
      "QUIZZ TAPOTAM", "QUIZZ MADMA", "QUIZZ NARY", "QUIZZ GIRAFE", "QUIZZ DAMA", "QUIZZ LION"};
};

}  // namespace game
