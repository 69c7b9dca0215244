/*
 * Turns a directory of JSON recipes into WAV files in two passes. The first loads, renders and
 * checks the recipes in sorted order, keeping the samples in memory and gathering errors; the
 * second writes files only if no error was found. The passes are linked by index: sounds[i] holds
 * the samples for result.sounds[i].
 */
#include "synth/build.h"

#include <algorithm>
#include <exception>

#include "synth/render.h"
#include "synth/wav.h"

namespace synth {

namespace {

// The symbol becomes a file name in the game's assets and a key in its sound table.
bool isSymbol(const std::string& s) {
  // all_of is true for an empty range, so an empty name needs its own test.
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

}  // namespace

BuildResult synthesiseDirectory(const std::filesystem::path& recipeDir,
                                const std::filesystem::path& outDir) {
  BuildResult result;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // The error_code forms report through ec instead of throwing; the check after the loop tells a
  // failed scan from a finished one.
  for (std::filesystem::directory_iterator it(recipeDir, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Kept apart from ec, so an entry whose type cannot be read is skipped without ending the
    // scan.
    std::error_code kindError;
    if (it->is_regular_file(kindError) && it->path().extension() == ".json") {
      files.push_back(it->path());
    }
  }
  if (ec) {
    result.errors.push_back(recipeDir.string() + ": cannot be read (" + ec.message() + ")");
    return result;
  }
  if (files.empty()) {
    result.errors.push_back(recipeDir.string() + ": holds no recipes (*.json)");
    return result;
  }
  // Directory order is unspecified; sorting keeps reports and errors in a steady order.
  std::sort(files.begin(), files.end());

  std::vector<std::vector<std::int16_t>> sounds;
  for (const auto& file : files) {
    // A RecipeError is recorded and the loop goes on, so one run reports the problems of several
    // recipes.
    try {
      const Recipe recipe = loadRecipe(file);
      if (!isSymbol(recipe.symbol)) {
        throw RecipeError(file.string() +
                          ": the file name must be a symbol (letters, digits, _ -)");
      }
      std::vector<std::int16_t> pcm = render(recipe);
      SoundReport report{recipe.symbol, recipe.kind,
                         levels::check(pcm, recipe.kind, recipe.restartMs)};
      // A sound with level problems is still stored, which keeps both lists the same length; the
      // recorded errors stop the writing later.
      for (const std::string& problem : report.levels.problems) {
        result.errors.push_back(file.string() + ": " + problem);
      }
      result.sounds.push_back(report);
      sounds.push_back(std::move(pcm));
    } catch (const RecipeError& e) {
      result.errors.push_back(e.what());
    }
  }
  if (!result.ok()) return result;

  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    result.errors.push_back(outDir.string() + ": cannot be created (" + ec.message() + ")");
    return result;
  }
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    // A failed write is recorded and the remaining files are still tried, so errors here can go
    // with some files already written.
    try {
      writeWavFile(outDir / (result.sounds[i].symbol + ".wav"), sounds[i]);
    } catch (const std::exception& e) {
      result.errors.push_back(e.what());
    }
  }
  return result;
}

}  // namespace synth
