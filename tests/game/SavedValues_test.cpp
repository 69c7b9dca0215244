/*
 * Damages one saved key at a time on an in-memory disk, starts the game again on it, and checks
 * that the rest of the save survives. playABit leaves a sound save, a case spoils one value of it,
 * and restartCounting builds a new registry and model that read the result. The model is then
 * flushed, and the disk is compared with the untouched copy. The backends add to one shared
 * counter, so the tests also see how many bytes a later change costs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/local_store.h"
#include "engine/store/memory_backend.h"
#include "game/AnimalTypes.h"
#include "game/MusicChoice.h"
#include "game/PomvaleModel.h"
#include "game/veiw/games/gameBirds/manager/ScoreBook.h"
#include "model_test_support.h"

using game::PomvaleModel;

namespace {

// The disk of the tests, with a count of the bytes each flush sends to it.
class CountingBackend final : public engine::StoreBackend {
 public:
  // Takes ownership of the wrapped disk but only refers to the counter, so the counter must
  // outlive the backend. A test can set it to zero between two writes without reaching into the
  // backend.
  CountingBackend(std::unique_ptr<engine::StoreBackend> disk, std::size_t& written)
      : disk_(std::move(disk)), written_(written) {}

  engine::StoreValues load() override { return disk_->load(); }

  bool write(const std::vector<engine::StoreChange>& changes) override {
    for (const auto& change : changes) {
      written_ += change.key.size();
      // Counts the serialized text, the same form bytesOnDisk measures. A change without a value
      // costs only its key.
      if (change.value) written_ += engine::serializeStoreValue(*change.value).size();
    }
    return disk_->write(changes);
  }

 private:
  std::unique_ptr<engine::StoreBackend> disk_;
  std::size_t& written_;
};

// A whole save of the six animals is about two kilobytes.
constexpr std::size_t kLittle = 8 * 1024;

// Builds the list 0, 1, 2 up to count - 1, so numbers(1'000'000) ends at 999999.
engine::Value numbers(std::size_t count) {
  engine::Value list = engine::Value::array();
  for (std::size_t i = 0; i < count; ++i) list.push_back(i);
  return list;
}

class SavedValuesTest : public test::ModelTest {
 protected:
  // A game under way: one animal chosen, a nickname, a best score, a mood.
  void playABit() {
    auto& m = start();
    choose(2);
    m.writeNickName("Zoé");
    m.writeGameMax(17);
    rec(2).MOOD_BAR_VOLUME(37);
    rec(3).arDaysInfo = {1, 2};
    // The test copies its good save from the disk, so these values must have been written by then.
    m.flushStore();
  }

  // The next start, on a disk that counts what is written to it.
  void restartCounting() {
    // The model goes before the registry it was started with, because the assignment below frees
    // that registry.
    PomvaleModel::destroyInstance();
    // The factory wraps the fixture's own disk, so the new registry finds what the previous one
    // saved. The captured this gives access to the counter, which ties the registry to the life of
    // the fixture.
    registry = std::make_unique<engine::StoreRegistry>(
        [this, memory = engine::memoryBackendFactory(disk)](const std::string& name) {
          return std::make_unique<CountingBackend>(memory(name), written);
        });
    // The pointer set before belongs to the registry just replaced, so the new one must be in
    // place before start() opens a store.
    ctx.setStores(registry.get());
    start();
  }

  // Adds up keys and texts of one store. The store must already exist on the disk, since at()
  // throws for an unknown name.
  std::size_t bytesOnDisk(const std::string& store) const {
    std::size_t total = 0;
    for (const auto& [key, text] : disk->stores.at(store)) total += key.size() + text.size();
    return total;
  }

  std::size_t written = 0;
};

TEST_F(SavedValuesTest, ValuesBeyondWhatTheGameWritesAreDamageOfTheirKeyAlone) {
  using Record = engine::Value;
  // One kind of damage: the label shown on failure, the key it touches, the edit of its parsed
  // value, and what the restarted model must then hold.
  struct Case {
    const char* what;
    const char* key;
    std::function<void(engine::Value&)> damage;  // the saved value of `key`
    std::function<void(PomvaleModel&)> check;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The damage is narrow on purpose: a bad field must not cost its record, nor a bad record its
  // neighbours. The three clock cases, too large, negative and infinite, must all end at the same
  // 108000 seconds.
  const std::vector<Case> cases = {
      {"a million greeting days", "ArObjStates",
       [](Record& v) { v[3]["arDaysInfo"] = numbers(1'000'000); },
       [](PomvaleModel& m) {
         EXPECT_TRUE(m.record(3)->arDaysInfo.empty());
         // Record 3 loses only its list of days; its coins and the mood of record 2 are still
         // there.
         EXPECT_EQ(m.record(3)->COIN_BAR_VOLUME(), 200u);
         EXPECT_EQ(m.record(2)->MOOD_BAR_VOLUME(), 37u);
       }},
      {"a million meals", "ArObjStates", [](Record& v) { v[2]["arEat"] = numbers(1'000'000); },
       [](PomvaleModel& m) {
         EXPECT_EQ(m.record(2)->arEat, (std::array<std::int32_t, 2>{-1, -1}));
         EXPECT_EQ(m.record(2)->MOOD_BAR_VOLUME(), 37u);
         EXPECT_EQ(m.record(3)->arDaysInfo, (std::vector<std::uint32_t>{1, 2}));
       }},
      {"an oversized record", "ArObjStates",
       [](Record& v) {
         // Four faults in one record. The three bad numbers must each read as 0, not as the
         // nearest allowed value: an energy of 101 does not become 100. The mood of 37 in the same
         // record stays.
         v[2]["junk"] = std::string(1'000'000, 'x');
         v[2]["COIN_BAR_VOLUME"] = 1e300;
         v[2]["ENERGY_BAR_VOLUME"] = 101;
         v[2]["deltaInDays"] = -1e12;
       },
       [](PomvaleModel& m) {
         const auto& r = *m.record(2);
         EXPECT_EQ(r.COIN_BAR_VOLUME(), 0u);
         EXPECT_EQ(r.ENERGY_BAR_VOLUME(), 0u);
         EXPECT_EQ(r.deltaInDays(), 0);
         EXPECT_EQ(r.MOOD_BAR_VOLUME(), 37u);
         // The unknown field must also be gone from the stored record, or the megabyte would be
         // saved again.
         EXPECT_FALSE(m.so->get("ArObjStates")->at(2).contains("junk"));
       }},
      {"ten thousand records", "ArObjStates",
       [](Record& v) {
         while (v.size() < 10'000) v.push_back(v[0]);
       },
       [](PomvaleModel& m) {
         EXPECT_EQ(m.so->get("ArObjStates")->size(), 6u);
         EXPECT_EQ(m.record(2)->MOOD_BAR_VOLUME(), 37u);
       }},
      {"a hundred thousand chosen animals", "arAnimalsWhichChoosen",
       [](Record& v) {
         // Adds 100,000 copies of the one animal already chosen; the repeats must fold back into a
         // single entry.
         for (int i = 0; i < 100'000; ++i) v.push_back(v[0]);
       },
       [](PomvaleModel& m) { EXPECT_EQ(m.arAnimalsWhichChoosen.size(), 1u); }},
      {"a chosen animal of ten megabytes", "arAnimalsWhichChoosen",
       [](Record& v) {
         // Only the added entry is bad, so the list must keep its first one and not be thrown away
         // whole.
         v.push_back({{"typeAnimal", std::string(10'000'000, 'x')}, {"num", 1}});
       },
       [](PomvaleModel& m) { EXPECT_EQ(m.arAnimalsWhichChoosen.size(), 1u); }},
      {"a nickname of ten megabytes", "nickName",
       [](Record& v) { v = std::string(10'000'000, 'Z'); },
       [](PomvaleModel& m) { EXPECT_EQ(m.nickName(), std::nullopt); }},
      {"a nickname one letter too long", "nickName",
       [](Record& v) { v = "Zoéééééééééé" + std::string("x"); },
       [](PomvaleModel& m) { EXPECT_EQ(m.nickName(), std::nullopt); }},
      {"a clock beyond 32 bits", "gameTimeInSeconds", [](Record& v) { v = 1e300; },
       [](PomvaleModel& m) { EXPECT_EQ(m.gameTime.getTimeInSeconds(), 108000u); }},
      {"a clock before its start", "gameTimeInSeconds", [](Record& v) { v = -1; },
       [](PomvaleModel& m) { EXPECT_EQ(m.gameTime.getTimeInSeconds(), 108000u); }},
      {"an infinite clock", "gameTimeInSeconds", [inf](Record& v) { v = inf; },
       [](PomvaleModel& m) { EXPECT_EQ(m.gameTime.getTimeInSeconds(), 108000u); }},
      {"a best score that is no number", "gameMax", [nan](Record& v) { v = nan; },
       [](PomvaleModel& m) { EXPECT_EQ(m.gameMax(), std::nullopt); }},
      {"a best score of 1e300", "gameMax", [](Record& v) { v = 1e300; },
       [](PomvaleModel& m) { EXPECT_EQ(m.gameMax(), std::nullopt); }},
      {"a key the game does not know", "stray", [](Record& v) { v = numbers(1'000'000); },
       [](PomvaleModel& m) { EXPECT_FALSE(m.so->has("stray")); }},
  };

  playABit();
  // A copy, not a reference, because each case overwrites the store on the disk.
  const auto good = disk->stores.at(PomvaleModel::STORE_NAME);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the whole store back, so that neither the damage nor the flush of the previous case
    // reaches this one.
    disk->stores[PomvaleModel::STORE_NAME] = good;
    // The key "stray" is not in the good save, so its value starts as null and the case fills it.
    engine::Value value = good.count(c.key) ? engine::Value::parse(good.at(c.key)) : nullptr;
    c.damage(value);
    // Values that have no text (NaN, infinities) can only be met in memory.
    const bool hasText = !value.is_number_float() || std::isfinite(value.get<double>());
    if (hasText) disk->stores[PomvaleModel::STORE_NAME][c.key] = engine::serializeStoreValue(value);
    restartCounting();
    // Here the disk still holds the good save. The value is put straight into the open store while
    // no model exists, and the model started next meets it there.
    if (!hasText) {
      PomvaleModel::destroyInstance();
      registry->open(PomvaleModel::STORE_NAME).set(c.key, value);
      start();
    }
    auto& m = model();
    c.check(m);

    m.flushStore();
    const auto& saved = disk->stores.at(PomvaleModel::STORE_NAME);
    for (const auto& [key, text] : good) {
      if (key != c.key) {
        // Compares the saved text exactly, so a neighbouring key that was merely rewritten in
        // another form fails too.
        EXPECT_EQ(saved.at(key), text) << key;
      }
    }
    // 8192 bytes is far below the damage of up to ten megabytes, so this fails if the bad value is
    // still on the disk.
    EXPECT_LT(bytesOnDisk(PomvaleModel::STORE_NAME), kLittle);

    // From now on a flush sends only what the child changed.
    written = 0;
    m.record(2)->COIN_BAR_VOLUME(300);
    // No flush is called after the setter: changing the coins must reach the disk by itself.
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, kLittle);
  }
}

TEST_F(SavedValuesTest, TheMusicAndKnockDownStoresKeepOnlyWhatTheyWrite) {
  const std::string huge(10'000'000, 'x');
  // A reference to the disk's own entry, so the expectations below read what the flush left there.
  auto& music = disk->stores[game::MusicChoice::STORE_NAME];
  music = {{game::MusicChoice::MUSIC_ON_KEY, "true"}, {"stray", "[1,2,3]"}};
  auto& knockDown = disk->stores[game::ScoreBook::STORE_NAME];
  // The disk holds serialized text, which is why the string carries its own quotes. The level is
  // well-formed text but far out of range.
  knockDown = {{game::ScoreBook::BTC, R"("x1")"}, {game::ScoreBook::LEVEL_OPEN_INDEX, "1e300"}};
  restartCounting();
  {
    game::MusicChoice choice;
    EXPECT_TRUE(choice.on());
    game::ScoreBook book;
    EXPECT_EQ(book.btc(), "x1");
    registry->flushAll();
  }
  // The unknown key is removed from the disk, not just ignored on loading.
  EXPECT_EQ(music, (engine::MemoryStorage::SavedKeys{{"musicOn", "true"}}));
  EXPECT_EQ(knockDown, (engine::MemoryStorage::SavedKeys{{"BTC", R"("x1")"}}));

  // Damaged values of their own keys go the same way.
  music = {{game::MusicChoice::MUSIC_ON_KEY, engine::serializeStoreValue(huge)}};
  // This time the other key is damaged: the level of 3 is good and must outlive its neighbour.
  knockDown = {{game::ScoreBook::BTC, engine::serializeStoreValue(huge)},
               {game::ScoreBook::LEVEL_OPEN_INDEX, "3"}};
  restartCounting();
  {
    game::MusicChoice choice;
    EXPECT_FALSE(choice.on());
    game::ScoreBook book;
    EXPECT_EQ(book.btc(), "");
    registry->flushAll();
  }
  // A damaged value is dropped without a default being written in its place, so the store ends up
  // with no keys.
  EXPECT_TRUE(music.empty());
  EXPECT_EQ(knockDown, (engine::MemoryStorage::SavedKeys{{"levelOpenIndex", "3"}}));
}

}  // namespace
