// The game's sounds as the build wrote them: every recipe in assets/sounds is checked
// against the level rules directly on the WAV file, with a reader of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "synth/recipe.h"
#include "synth/render.h"
#include "synth/wav.h"
#include "test_support.h"

namespace synth {
namespace {

namespace fs = std::filesystem;
using synth_test::parseWav;
using synth_test::readBytes;

const fs::path kRecipes = POMVALE_SOUND_RECIPES;
const fs::path kSounds = POMVALE_SOUNDS_DIR;

TEST(WavFormat, HeaderDescribesMono16Bit44100) {
  const std::vector<std::int16_t> pcm = {0, 1, -1, 32767, -32768, 1234, -4321};
  const auto wav = parseWav(encodeWav(pcm));
  ASSERT_TRUE(wav.has_value());
  EXPECT_EQ(wav->format, 1);  // PCM
  EXPECT_EQ(wav->channels, 1);
  EXPECT_EQ(wav->sampleRate, 44100u);
  EXPECT_EQ(wav->bits, 16);
  EXPECT_EQ(wav->blockAlign, 2);
  EXPECT_EQ(wav->byteRate, 88200u);
  EXPECT_EQ(wav->dataSize, pcm.size() * 2);
  EXPECT_EQ(wav->riffSize, wav->fileSize - 8);
  EXPECT_EQ(wav->samples, pcm);
}

std::vector<std::string> shippedSymbols() {
  std::vector<std::string> symbols;
  std::error_code ec;
  for (fs::directory_iterator it(kRecipes, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") symbols.push_back(it->path().stem().string());
  }
  std::sort(symbols.begin(), symbols.end());
  return symbols;
}

class ShippedSound : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    recipe_ = loadRecipe(kRecipes / (GetParam() + ".json"));
    const auto wav = parseWav(readBytes(kSounds / (GetParam() + ".wav")));
    ASSERT_TRUE(wav.has_value()) << "no readable " << GetParam() << ".wav in " << kSounds;
    wav_ = *wav;
    ASSERT_FALSE(wav_.samples.empty());
  }

  double at(std::size_t i) const { return wav_.samples[i] / 32768.0; }

  // Loudest sample and steepest step over [from, to), counting the step in from `before`.
  std::pair<double, double> levelAndStep(std::size_t from, std::size_t to, double before) const {
    double level = 0.0, step = 0.0, prev = before;
    for (std::size_t i = from; i < to; ++i) {
      level = std::max(level, std::fabs(at(i)));
      step = std::max(step, std::fabs(at(i) - prev));
      prev = at(i);
    }
    return {level, step};
  }

  Recipe recipe_;
  synth_test::WavFile wav_;
};

TEST_P(ShippedSound, IsA44100HzMono16BitWav) {
  EXPECT_EQ(wav_.format, 1);
  EXPECT_EQ(wav_.channels, 1);
  EXPECT_EQ(wav_.sampleRate, 44100u);
  EXPECT_EQ(wav_.bits, 16);
  EXPECT_EQ(wav_.blockAlign, 2);
  EXPECT_EQ(wav_.byteRate, 88200u);
  EXPECT_EQ(wav_.riffSize, wav_.fileSize - 8);
  EXPECT_EQ(wav_.dataSize, wav_.samples.size() * 2);
}

TEST_P(ShippedSound, RendersTheSameSamplesEveryTime) {
  const auto first = render(recipe_);
  EXPECT_EQ(first, render(recipe_));
  EXPECT_EQ(first, wav_.samples);  // and the same as the tool wrote in its own run
}

TEST_P(ShippedSound, KeepsTheLevelRules) {
  const std::size_t n = wav_.samples.size();
  const double seconds = static_cast<double>(n) / 44100.0;
  int peak = 0;
  double sum = 0.0;
  for (std::int16_t s : wav_.samples) {
    peak = std::max(peak, std::abs(static_cast<int>(s)));
    sum += s / 32768.0;
  }
  EXPECT_LT(peak, 32768 * std::pow(10.0, -3.0 / 20.0)) << "peak below -3 dBFS";
  EXPECT_LT(std::fabs(sum / n), 0.002) << "no DC offset";
  if (recipe_.kind == Kind::Effect) {
    EXPECT_LT(seconds, 1.0);
  }
  if (recipe_.kind == Kind::Loop) {
    EXPECT_GE(seconds, 8.0);
    EXPECT_LE(seconds, 16.0);
  }

  // Both ends fade to silence: the outer samples are silent, and the outer millisecond
  // stays under -30 dBFS without a step that would click.
  const std::size_t ms = 44;
  EXPECT_LE(std::abs(wav_.samples.front()), 8);
  EXPECT_LE(std::abs(wav_.samples.back()), 8);
  const auto head = levelAndStep(0, ms, 0.0);
  const auto tail = levelAndStep(n - ms, n, at(n - ms));
  EXPECT_LT(head.first, 0.0316);
  EXPECT_LT(tail.first, 0.0316);
  EXPECT_LT(head.second, 0.01);
  EXPECT_LT(std::max(tail.second, std::fabs(at(n - 1))), 0.01);

  if (recipe_.kind == Kind::Loop) {
    // The player jumps from the last sample back to its restart point.
    const auto restart = static_cast<std::size_t>(recipe_.restartMs * 44.1);
    const auto turn = levelAndStep(restart, restart + ms, at(n - 1));
    EXPECT_LT(turn.first, 0.0316);
    EXPECT_LT(turn.second, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Recipes, ShippedSound, ::testing::ValuesIn(shippedSymbols()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace synth
