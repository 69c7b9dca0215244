/*
 * Checks how a ScoreBook turns results into records and what it leaves in the store. The fixture
 * connects a registry held in memory to the context, so the tests can read the same store that the
 * book writes to. A record keeps the latest score and the best one, and creating a new book clears
 * the stored scores.
 */
#include "game/veiw/games/gameBirds/manager/ScoreBook.h"

#include <gtest/gtest.h>

#include "engine/store/memory_backend.h"
#include "support/engine_fixture.h"

namespace {

using game::ScoreBook;
using game::ScoreRecord;

class ScoreBookTest : public test::EngineTest {
 protected:
  ScoreBookTest() { ctx.setStores(&stores); }
  // The context holds a plain pointer to stores, so it is cleared before that member is destroyed.
  ~ScoreBookTest() override { ctx.setStores(nullptr); }
  engine::LocalStore& store() { return stores.open(ScoreBook::STORE_NAME); }

  std::shared_ptr<engine::MemoryStorage> disk = std::make_shared<engine::MemoryStorage>();
  engine::StoreRegistry stores{engine::memoryBackendFactory(disk)};
};

TEST_F(ScoreBookTest, FirstSuccessCountsTheTimeAloneThenBallsCountAndTheBestStays) {
  ScoreBook book;
  EXPECT_EQ(book.recordSuccess(0, 25, 2), (ScoreRecord{250, 250}));
  EXPECT_EQ(book.recordSuccess(0, 25, 2), (ScoreRecord{450, 450}));
  // 12 * 10 + 2 * 100 = 320 becomes the latest score, but the best stays at 450.
  EXPECT_EQ(book.recordSuccess(0, 12, 2), (ScoreRecord{320, 450}));
  EXPECT_EQ(book.recordFailure(0), (ScoreRecord{0, 450}));
  // A level first ended by a failure has a record: its first success gets the ball bonus.
  EXPECT_EQ(book.recordFailure(2), (ScoreRecord{0, 0}));
  // The failure already made a record, so the ball counts: 10 * 10 + 100 = 200.
  EXPECT_EQ(book.recordSuccess(2, 10, 1), (ScoreRecord{200, 200}));
  const auto& list = *store().get(ScoreBook::LEVEL_SCORES);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[1].is_null());  // a level never ended has no entry
  EXPECT_EQ(list[0], (engine::Value{{"score", 0}, {"highScore", 450}}));
}

TEST_F(ScoreBookTest, EveryShellStartsWithoutScoresButTheOpenLevelStaysAsLastWritten) {
  {
    // The inner scope ends the first book before the second is created, as when one game follows
    // another.
    ScoreBook book;
    book.recordSuccess(0, 30, 2);
    book.storeLevelOpenIndex(1);
  }
  store().set(ScoreBook::BTC, "abc");
  ScoreBook again;
  EXPECT_FALSE(again.record(0));
  EXPECT_TRUE(store().get(ScoreBook::LEVEL_SCORES)->is_null());
  EXPECT_EQ(*store().get(ScoreBook::LEVEL_OPEN_INDEX), 1);
  EXPECT_EQ(again.btc(), "abc");
  // 300 and not 500: with the old record gone this is a first success again, so the two balls add
  // nothing.
  EXPECT_EQ(again.recordSuccess(0, 30, 2), (ScoreRecord{300, 300}));
}

TEST_F(ScoreBookTest, WithoutAPlaceToSaveTheScoresLiveInMemory) {
  // Must come before the book is created, so that it finds no store from the start.
  ctx.setStores(nullptr);
  ScoreBook book;
  EXPECT_EQ(book.recordSuccess(1, 5, 0), (ScoreRecord{50, 50}));
  EXPECT_EQ(book.record(1), (ScoreRecord{50, 50}));
}

}  // namespace
