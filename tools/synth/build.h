#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "synth/levels.h"
#include "synth/recipe.h"

namespace synth {

struct SoundReport {
  std::string symbol;
  Kind kind = Kind::Effect;
  levels::Report levels;
};

struct BuildResult {
  std::vector<std::string> errors;  // each names its recipe file
  std::vector<SoundReport> sounds;  // in symbol order
  bool ok() const { return errors.empty(); }
};

// Renders every <symbol>.json of recipeDir and checks it against the level rules. Only when
// every recipe passes is <symbol>.wav written to outDir for each: a broken recipe stops the
// build instead of shipping a stale or half-made set of sounds.
BuildResult synthesiseDirectory(const std::filesystem::path& recipeDir,
                                const std::filesystem::path& outDir);

}  // namespace synth
