#pragma once

namespace game {

// The foods of the feeding wheel. The food clip shows each on its own frame,
// in this order from frame 1 (FOOD_POMME) to frame 15 (FOOD_FRAISE). The
// feeding action's food class takes these constants over by deriving from
// this struct.
struct FoodIds {
  static constexpr const char* FOOD_POMME = "food_pomme";
  static constexpr const char* FOOD_POULET = "food_poulet";
  static constexpr const char* FOOD_STEACK = "food_steack";
  static constexpr const char* FOOD_CARROTTE = "food_carotte";
  static constexpr const char* FOOD_GRAINES = "food_graines";
  static constexpr const char* FOOD_HERBE = "food_herbe";
  static constexpr const char* FOOD_MELON = "food_melon";
  static constexpr const char* FOOD_CONCOMBRE = "food_concombre";
  static constexpr const char* FOOD_POMMEDETERRE = "food_pommedeterre";
  static constexpr const char* FOOD_PECHE = "food_peche";
  static constexpr const char* FOOD_POIRE = "food_poire";
  static constexpr const char* FOOD_RAISINS = "food_raisins";
  static constexpr const char* FOOD_CIRISE = "food_cirise";
  static constexpr const char* FOOD_BANANE = "food_banane";
  static constexpr const char* FOOD_FRAISE = "food_fraise";
};

}  // namespace game
