/*
 * Keeps the latest and best score of the levels in a local store, as an array indexed from 0 by
 * level. The constructor cleans the saved keys and blanks that array; afterwards a success or
 * failure looks up the old entry, works out the new one and hands it to write(), which puts the
 * whole list back. so_ points either at the context's store or at ownStore_, so the other methods
 * need not know which is in use.
 */
#include "game/veiw/games/gameBirds/manager/ScoreBook.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/store/memory_backend.h"
#include "game/SavedValues.h"

namespace game {

ScoreBook::ScoreBook() {
  if (auto* stores = engine::Context::current().stores()) {
    so_ = &stores->open(STORE_NAME);
  } else {
    ownStore_ = std::make_unique<engine::LocalStore>(
        STORE_NAME,
        engine::memoryBackendFactory(std::make_shared<engine::MemoryStorage>())(STORE_NAME));
    so_ = ownStore_.get();
  }
  // Unknown keys go first, then values that fail their check, so the read of BTC at the end meets
  // only text that passed.
  keepOnlyKnownKeys(*so_, {LEVEL_OPEN_INDEX, LEVEL_SCORES, BTC});
  dropDamagedKey(*so_, LEVEL_OPEN_INDEX, [](const engine::Value* saved) {
    return savedNumberWithin(saved, 0, LevelOverScreen::LAST_LEVEL_NUMBER).has_value();
  });
  dropDamagedKey(*so_, BTC, [](const engine::Value* saved) {
    return isSavedTextWithin(saved, MAX_BTC_CHARS);
  });
  // The open level is only looked at, never restored: a shell starts at level 1.
  if (const auto* scoresBefore = so_->get(LEVEL_SCORES); scoresBefore && !scoresBefore->is_null())
    so_->set(LEVEL_SCORES, nullptr);
  if (const auto* btc = so_->get(BTC); btc && btc->is_string()) btc_ = btc->get<std::string>();
}

void ScoreBook::ensureScoreList() {
  const auto* list = so_->get(LEVEL_SCORES);
  if (!list || !list->is_array()) so_->set(LEVEL_SCORES, engine::Value::array());
}

std::optional<ScoreRecord> ScoreBook::record(std::uint32_t levelIndex) const {
  const auto* list = so_->get(LEVEL_SCORES);
  if (!list || !list->is_array() || levelIndex >= list->size()) return std::nullopt;
  const auto& entry = (*list)[levelIndex];
  if (!entry.is_object()) return std::nullopt;
  return ScoreRecord{entry.value("score", std::int64_t{0}),
                     entry.value("highScore", std::int64_t{0})};
}

ScoreRecord ScoreBook::write(std::uint32_t levelIndex, const ScoreRecord& record) {
  ensureScoreList();
  // The list is edited apart and set back whole. Gaps are filled with null, which record() reads
  // as no result: index 2 written into an empty list gives null, null, entry.
  engine::Value list = *so_->get(LEVEL_SCORES);
  while (list.size() <= levelIndex) list.push_back(nullptr);
  list[levelIndex] = {{"score", record.score}, {"highScore", record.highScore}};
  so_->set(LEVEL_SCORES, std::move(list));
  return record;
}

ScoreRecord ScoreBook::recordSuccess(std::uint32_t levelIndex, std::uint32_t timeLeft,
                                     std::uint32_t ballLeft) {
  ensureScoreList();
  // An earlier entry brings in the ball points, even one left by a failure. With 30 seconds and 2
  // balls left that makes 300 + 200 = 500; without an entry it is 300.
  if (auto before = record(levelIndex)) {
    const std::int64_t score = timeLeft * TIME_POINTS + ballLeft * BALL_POINTS;
    return write(levelIndex, {score, std::max(before->highScore, score)});
  }
  const std::int64_t score = timeLeft * TIME_POINTS;
  return write(levelIndex, {score, score});
}

ScoreRecord ScoreBook::recordFailure(std::uint32_t levelIndex) {
  ensureScoreList();
  const auto before = record(levelIndex);
  return write(levelIndex, {0, before ? before->highScore : 0});
}

void ScoreBook::storeLevelOpenIndex(std::uint32_t index) {
  so_->set(LEVEL_OPEN_INDEX, index);
}

}  // namespace game
