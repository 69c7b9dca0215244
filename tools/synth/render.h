#pragma once

#include <cstdint>
#include <vector>

#include "synth/recipe.h"

namespace synth {

// Mixes every voice, takes out any DC, fades both ends from silence and scales the peak to
// the recipe's level. The result is the 16-bit sound as it ships. Throws RecipeError when
// the recipe makes no sound at all.
std::vector<std::int16_t> render(const Recipe& recipe);

// The voices alone, summed, before the clean-up. Exposed for the tests of the voices.
std::vector<double> mixVoices(const Recipe& recipe);

}  // namespace synth
