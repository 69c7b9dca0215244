#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "game/GameMusic.h"
#include "game/MusicChoice.h"
#include "game/SimpleSound.h"

namespace game {

// The game's sounds by identifier: the welcome music, and short effects each
// played once in a slot of their own. Slots are not reused while any effect
// still plays; the list empties once every slot is empty.
class PomvaleSound {
 public:
  static constexpr const char* USER_WAS_CLICK = "user_was_click";
  static constexpr const char* ANIMAL_SHOWER = "animal_shower";
  static constexpr const char* ANIMAL_SLEEP = "animal_sleep";
  static constexpr const char* ANIMAL_HYPPO_SOUND = "animal_hyppo_sound";
  static constexpr const char* ANIMAL_EAT_GOOD = "animal_eat_good";
  static constexpr const char* ANIMAL_EAT_BAD = "animal_eat_bad";
  static constexpr const char* ANIMAL_BANG = "animal_bang";
  static constexpr const char* BIG_WELCOME = "big_welcome";
  static constexpr const char* CARD_TURN = "card_turn";
  static constexpr const char* CARD_MATCH = "card_match";
  static constexpr const char* CARD_MISMATCH = "card_mismatch";
  // The match-three game's own effects.
  static constexpr const char* MATCH_THREE_SWAP = "match_three_swap";
  static constexpr const char* MATCH_THREE_MATCH = "match_three_match";
  static constexpr const char* MATCH_THREE_COIN = "match_three_coin";
  static constexpr const char* MATCH_THREE_SHAKE = "match_three_shake";

  // The asset symbol of an effect; empty for an identifier that has none
  // (such as the music's).
  static std::string effectSymbol(const std::string& id);
  // Every asset symbol the game plays: each effect's, then the music's.
  static std::vector<std::string> symbols();

  PomvaleSound() = default;
  PomvaleSound(const PomvaleSound&) = delete;
  PomvaleSound& operator=(const PomvaleSound&) = delete;
  ~PomvaleSound();

  void playSound(const std::string& id);
  void playMusic(const std::string& id, bool play = true);
  void toDeleteSimpleSound(std::size_t slot);
  // Stops every effect; the music goes on.
  void stopAllSounds();
  void toChangeGameMusicVolume();
  void toChangeGameSost();
  // The music switch: the music on or off, heard at once and remembered for
  // the next start. The effects play either way.
  bool musicOn() const { return musicChoice_.on(); }
  void toSwitchMusic(bool on);

  const std::vector<std::unique_ptr<SimpleSound>>& arSimpleSounds() const {
    return arSimpleSounds_;
  }
  const GameMusic& music() const { return gameMusic_; }

 private:
  GameMusic gameMusic_;
  MusicChoice musicChoice_;
  std::vector<std::unique_ptr<SimpleSound>> arSimpleSounds_;
};

}  // namespace game
