#include "game/PomvaleSound.h"

#include <algorithm>
#include <utility>

namespace game {

std::string PomvaleSound::effectSymbol(const std::string& id) {
  static const std::pair<const char*, const char*> kEffects[] = {
      {USER_WAS_CLICK, "click"},
      {ANIMAL_SHOWER, "shower"},
      {ANIMAL_SLEEP, "hippo_sleeping"},
      {ANIMAL_HYPPO_SOUND, "hippo_sound"},
      {ANIMAL_EAT_GOOD, "SoundForPinballElement"},
      {ANIMAL_EAT_BAD, "over"},
      {ANIMAL_BANG, "sharFallInLoose"},
      {CARD_TURN, "cardTurn"},
      {CARD_MATCH, "cardMatch"},
      {CARD_MISMATCH, "cardMismatch"},
      {MATCH_THREE_SWAP, "match3_swap"},
      {MATCH_THREE_MATCH, "match3_match"},
      {MATCH_THREE_COIN, "match3_coin"},
      {MATCH_THREE_SHAKE, "match3_shake"},
  };
  for (const auto& [effect, symbol] : kEffects)
    if (id == effect) return symbol;
  return {};
}

PomvaleSound::~PomvaleSound() {
  stopAllSounds();
}

void PomvaleSound::playSound(const std::string& id) {
  const std::size_t slot = arSimpleSounds_.size();
  arSimpleSounds_.push_back(std::make_unique<SimpleSound>(*this, slot, id));
  arSimpleSounds_.back()->toPlay(true);
}

void PomvaleSound::playMusic(const std::string& id, bool play) {
  gameMusic_.toPlay(id, play);
}

void PomvaleSound::toDeleteSimpleSound(std::size_t slot) {
  if (slot >= arSimpleSounds_.size() || !arSimpleSounds_[slot]) return;
  // The effect may be the caller (its end notice): keep it alive until we return.
  std::unique_ptr<SimpleSound> dropped = std::move(arSimpleSounds_[slot]);
  dropped->toDelete();
  const bool allEmpty = std::all_of(arSimpleSounds_.begin(), arSimpleSounds_.end(),
                                    [](const auto& s) { return s == nullptr; });
  if (allEmpty) arSimpleSounds_.clear();
}

void PomvaleSound::stopAllSounds() {
  auto effects = std::move(arSimpleSounds_);
  arSimpleSounds_.clear();
  for (auto& effect : effects)
    if (effect) effect->toDelete();
}

void PomvaleSound::toChangeGameMusicVolume() {
  gameMusic_.toChangeGameMusicVolume();
}

void PomvaleSound::toChangeGameSost() {
  for (auto& effect : arSimpleSounds_)
    if (effect) effect->toChangeSost();
}

}  // namespace game
