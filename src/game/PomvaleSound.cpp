/*
 * Plays effects and music by identifier. Each effect becomes a SimpleSound that knows its owner
 * and its slot number, and toDeleteSimpleSound takes that number to drop it. A slot number is an
 * index into the list, so a finished effect leaves a null behind instead of shifting the others.
 */
#include "game/PomvaleSound.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

// Each effect's identifier and asset symbol.
constexpr std::pair<const char*, const char*> kEffects[] = {
    {PomvaleSound::USER_WAS_CLICK, "click"},
    {PomvaleSound::ANIMAL_SHOWER, "shower"},
    {PomvaleSound::ANIMAL_SLEEP, "hippo_sleeping"},
    {PomvaleSound::ANIMAL_HYPPO_SOUND, "hippo_sound"},
    {PomvaleSound::ANIMAL_EAT_GOOD, "SoundForPinballElement"},
    {PomvaleSound::ANIMAL_EAT_BAD, "over"},
    {PomvaleSound::ANIMAL_BANG, "sharFallInLoose"},
    {PomvaleSound::CARD_TURN, "cardTurn"},
    {PomvaleSound::CARD_MATCH, "cardMatch"},
    {PomvaleSound::CARD_MISMATCH, "cardMismatch"},
    {PomvaleSound::MATCH_THREE_SWAP, "match3_swap"},
    {PomvaleSound::MATCH_THREE_MATCH, "match3_match"},
    {PomvaleSound::MATCH_THREE_COIN, "match3_coin"},
    {PomvaleSound::MATCH_THREE_SHAKE, "match3_shake"},
};

}  // namespace

// For example "animal_sleep" gives "hippo_sleeping", while "big_welcome" is not in the table.
std::string PomvaleSound::effectSymbol(const std::string& id) {
  for (const auto& [effect, symbol] : kEffects)
    if (id == effect) return symbol;
  return {};
}

// Reads the same table as effectSymbol, so a new effect is added in one place.
std::vector<std::string> PomvaleSound::symbols() {
  std::vector<std::string> out;
  for (const auto& [effect, symbol] : kEffects) out.push_back(symbol);
  out.push_back(GameMusic::SYMBOL);
  return out;
}

// The effects hold a reference to this object, so they are stopped while its members still exist.
PomvaleSound::~PomvaleSound() {
  stopAllSounds();
}

void PomvaleSound::playSound(const std::string& id) {
  const std::size_t slot = arSimpleSounds_.size();
  // Stored before it starts, so that an end notice for this slot finds it.
  arSimpleSounds_.push_back(std::make_unique<SimpleSound>(*this, slot, id));
  arSimpleSounds_.back()->toPlay(true);
}

void PomvaleSound::toSwitchMusic(bool on) {
  // Set first, so that the volume is worked out from the new choice.
  musicChoice_.setOn(on);
  toChangeGameMusicVolume();
}

void PomvaleSound::playMusic(const std::string& id, bool play) {
  gameMusic_.toPlay(id, play);
}

void PomvaleSound::toDeleteSimpleSound(std::size_t slot) {
  // A second notice for the same slot ends here.
  if (slot >= arSimpleSounds_.size() || !arSimpleSounds_[slot]) return;
  // The effect may be the caller (its end notice): keep it alive until we return.
  std::unique_ptr<SimpleSound> dropped = std::move(arSimpleSounds_[slot]);
  // The slot is already null, so a nested call for it does nothing.
  dropped->toDelete();
  const bool allEmpty = std::all_of(arSimpleSounds_.begin(), arSimpleSounds_.end(),
                                    [](const auto& s) { return s == nullptr; });
  // With slots [null, playing] the list keeps its size and the next effect gets slot 2.
  if (allEmpty) arSimpleSounds_.clear();
}

void PomvaleSound::stopAllSounds() {
  // Taken out first, so that a delete call made while stopping can't change the list being walked.
  auto effects = std::move(arSimpleSounds_);
  arSimpleSounds_.clear();
  for (auto& effect : effects)
    if (effect) effect->toDelete();
}

void PomvaleSound::toChangeGameMusicVolume() {
  gameMusic_.toChangeGameMusicVolume();
}

void PomvaleSound::toChangeGameSost() {
  // Emptied slots are skipped.
  for (auto& effect : arSimpleSounds_)
    if (effect) effect->toChangeSost();
}

}  // namespace game
