#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/store/local_store.h"
#include "game/veiw/games/gameBirds/screen/MenuScreens.h"

namespace game {

// The knock-down game's results in its own store "knockDownGameSO12": one
// {score, highScore} record per level ended, and the highest open level.
// Every shell starts without scores, whatever an earlier run left, and keys
// that are not the game's or hold more than it writes are dropped.
class ScoreBook {
 public:
  static constexpr const char* STORE_NAME = "knockDownGameSO12";
  static constexpr const char* LEVEL_OPEN_INDEX = "levelOpenIndex";
  static constexpr const char* LEVEL_SCORES = "levelScores";
  static constexpr const char* BTC = "BTC";
  // The game never writes BTC; a text longer than this is no one's and is
  // dropped rather than carried through every save.
  static constexpr std::size_t MAX_BTC_CHARS = 256;
  static constexpr std::int64_t TIME_POINTS = 10;
  static constexpr std::int64_t BALL_POINTS = 100;

  // Opens the store (a store in memory when the game has nowhere to save)
  // and forgets the scores of earlier runs.
  ScoreBook();
  ScoreBook(const ScoreBook&) = delete;
  ScoreBook& operator=(const ScoreBook&) = delete;

  // The store's BTC text, when an earlier run left one.
  const std::string& btc() const { return btc_; }

  // A success: the score, and the level's record after it. The first success
  // of a level since the shell started counts the time alone.
  ScoreRecord recordSuccess(std::uint32_t levelIndex, std::uint32_t timeLeft,
                            std::uint32_t ballLeft);
  // A failure scores 0; the best result stays.
  ScoreRecord recordFailure(std::uint32_t levelIndex);
  void storeLevelOpenIndex(std::uint32_t index);

  std::optional<ScoreRecord> record(std::uint32_t levelIndex) const;
  engine::LocalStore& store() { return *so_; }

 private:
  void ensureScoreList();
  ScoreRecord write(std::uint32_t levelIndex, const ScoreRecord& record);

  std::unique_ptr<engine::LocalStore> ownStore_;
  engine::LocalStore* so_ = nullptr;
  std::string btc_;
};

}  // namespace game
