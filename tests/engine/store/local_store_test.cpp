/*
 * Puts one set of store tests through two media, an in-memory one and SQLite files in a temporary
 * folder, so both backends have to give the same results. The fixture builds the medium named by
 * the test parameter and opens a registry on its factory. Tests change values through a store,
 * flush, then restart, which replaces the registry but keeps the medium, so the reopened store
 * shows what the flushes wrote. Write failures are switched on and off through the medium as well.
 */
#include "engine/store/local_store.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/store/memory_backend.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using platform::sqliteBackendFactory;
using platform::SqliteOptions;
using platform::sqliteStoreFile;
using platform::SqliteSync;

namespace fs = std::filesystem;
using test::TempDir;

// Where saves go between two runs of the game, with the way writes really fail there.
class SaveMedium {
 public:
  virtual ~SaveMedium() = default;
  virtual StoreBackendFactory factory() = 0;
  virtual void blockWrites(const std::string& store) = 0;
  virtual void unblockWrites() = 0;
};

class MemoryMedium final : public SaveMedium {
 public:
  StoreBackendFactory factory() override { return memoryBackendFactory(storage_); }
  void blockWrites(const std::string&) override { storage_->failWrites = true; }
  void unblockWrites() override { storage_->failWrites = false; }

 private:
  // Held here rather than by the registry, so the contents outlive the registry that restart()
  // destroys.
  std::shared_ptr<MemoryStorage> storage_ = std::make_shared<MemoryStorage>();
};

// Writes are blocked the way a second copy of the game would block them: by holding the
// write lock of the store's file.
class SqliteMedium final : public SaveMedium {
 public:
  StoreBackendFactory factory() override { return sqliteBackendFactory(dir_.path() / "saves"); }
  void blockWrites(const std::string& store) override {
    // Must be the same folder as in factory(), or the lock would land on a file the store never
    // opens.
    const fs::path file = sqliteStoreFile(dir_.path() / "saves", store);
    // A failed ASSERT leaves only this function and the test carries on; the handle stays in
    // locker_ for a later close.
    ASSERT_EQ(sqlite3_open(file.c_str(), &locker_), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for a first write and
    // block nothing. Reading stays possible, which the failed-flush test needs for its second
    // registry.
    ASSERT_EQ(sqlite3_exec(locker_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void unblockWrites() override {
    sqlite3_exec(locker_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker_);
    // Closing a null handle does nothing, so the destructor can still call sqlite3_close after
    // this.
    locker_ = nullptr;
  }
  ~SqliteMedium() override { sqlite3_close(locker_); }

 private:
  TempDir dir_;
  sqlite3* locker_ = nullptr;
};

enum class Medium { Memory, Sqlite };

const char* nameOf(Medium medium) {
  return medium == Medium::Memory ? "Memory" : "Sqlite";
}
void PrintTo(Medium medium, std::ostream* out) {
  *out << nameOf(medium);
}
// Becomes the end of the test's name, as in
// Backends/LocalStoreTest.ARemovalCancelsAnUnflushedSet/Sqlite.
std::string mediumName(const testing::TestParamInfo<Medium>& info) {
  return nameOf(info.param);
}

class LocalStoreTest : public testing::TestWithParam<Medium> {
 protected:
  LocalStoreTest() {
    if (GetParam() == Medium::Memory) {
      medium_ = std::make_unique<MemoryMedium>();
    } else {
      medium_ = std::make_unique<SqliteMedium>();
    }
    restart();
  }

  // Quits the game and starts it again: only what reached the medium comes back.
  LocalStore& restart(const std::string& store = "PomvaleNew11") {
    // Assigning alone would build the new registry while the old one still exists. References from
    // earlier store() or restart() calls dangle from here on.
    registry_.reset();
    registry_ = std::make_unique<StoreRegistry>(medium_->factory());
    return registry_->open(store);
  }

  LocalStore& store(const std::string& name = "PomvaleNew11") { return registry_->open(name); }

  // Declared before registry_, so the registry is destroyed first, while its medium still exists.
  std::unique_ptr<SaveMedium> medium_;
  std::unique_ptr<StoreRegistry> registry_;
};

TEST_P(LocalStoreTest, OnlyFlushedChangesSurviveARestart) {
  store().set("pseudo", "Lou");
  store().set("coins", 3);
  ASSERT_TRUE(store().flush());

  store().set("pseudo", "Zoé");
  store().set("hat", "rouge");
  store().remove("coins");
  // Memory already shows the changes.
  EXPECT_EQ(*store().get("pseudo"), "Zoé");
  EXPECT_EQ(store().get("coins"), nullptr);
  EXPECT_TRUE(store().has("hat"));
  EXPECT_EQ(store().values(), (StoreValues{{"hat", "rouge"}, {"pseudo", "Zoé"}}));

  LocalStore& second = restart();
  EXPECT_EQ(second.values(), (StoreValues{{"coins", 3}, {"pseudo", "Lou"}}));

  second.remove("pseudo");
  second.set("hat", "vert");
  ASSERT_TRUE(second.flush());
  EXPECT_FALSE(second.hasUnflushedChanges());

  LocalStore& third = restart();
  // The second run never touched coins, yet it is still 3: a flush must leave unchanged keys in
  // place.
  EXPECT_EQ(third.values(), (StoreValues{{"coins", 3}, {"hat", "vert"}}));
}

TEST_P(LocalStoreTest, ARemovalCancelsAnUnflushedSet) {
  store().set("coins", 3);
  ASSERT_TRUE(store().flush());
  store().set("coins", 4);
  store().set("fresh", true);
  // The medium still holds coins = 3, so dropping the pending 4 is not enough: the flush must
  // delete the stored key too. In contrast, fresh never reached the medium, and removing it must
  // not make the flush fail.
  store().remove("coins");
  store().remove("fresh");
  ASSERT_TRUE(store().flush());

  EXPECT_TRUE(restart().values().empty());
}

TEST_P(LocalStoreTest, ValuesOfEveryKindComeBackExactly) {
  const std::vector<Value> values = {
      nullptr,
      true,
      false,
      0,
      -42,
      108000,
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::uint64_t>::max(),
      0.1,
      2.0,
      -1.0e-300,
      1.7976931348623157e308,
      "",
      "L’éléphant a mangé trois pommes à l’école",
      "guillemets \" et barre \\ et\nretour",
      Value::array(),
      Value::object(),
      {1, "deux", 3.5, nullptr, {{"x", 1}}},
      {{"nom", "Pomme"}, {"besoins", {{"faim", 12}, {"soif", 0.25}}}, {"amis", {"Lulu", "Bébé"}}},
  };
  for (std::size_t i = 0; i < values.size(); ++i) store().set("v" + std::to_string(i), values[i]);
  ASSERT_TRUE(store().flush());

  LocalStore& restored = restart();
  ASSERT_EQ(restored.values().size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i].dump());
    const Value* back = restored.get("v" + std::to_string(i));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, values[i]);
    // Same text means same kind too: 2.0 must stay a double, not become 2.
    EXPECT_EQ(back->dump(), values[i].dump());
  }
}

TEST_P(LocalStoreTest, AFailedFlushLosesNothingAndTheNextOneCatchesUp) {
  store().set("coins", 1);
  store().set("hat", "rouge");
  ASSERT_TRUE(store().flush());

  store().set("coins", 2);
  store().remove("hat");
  // Blocked only after the changes are made, so one set and one removal are both pending when the
  // flush fails.
  medium_->blockWrites("PomvaleNew11");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store().flush());
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("PomvaleNew11"));
  EXPECT_TRUE(store().hasUnflushedChanges());
  EXPECT_EQ(store().values(), (StoreValues{{"coins", 2}}));
  {
    // Nothing of the failed flush reached the medium.
    StoreRegistry meanwhile(medium_->factory());
    EXPECT_EQ(meanwhile.open("PomvaleNew11").values(),
              (StoreValues{{"coins", 1}, {"hat", "rouge"}}));
  }

  medium_->unblockWrites();
  // Nothing is set again before this flush, so coins = 2 and the removal of hat must come from the
  // changes kept after the failure.
  ASSERT_TRUE(store().flush());
  EXPECT_EQ(restart().values(), (StoreValues{{"coins", 2}}));
}

TEST_P(LocalStoreTest, RegistryKeepsOneObjectPerNameAndListsThemInOrder) {
  LocalStore& zoo = store("zoo");
  LocalStore& options = store("options");
  EXPECT_EQ(&store("zoo"), &zoo);
  EXPECT_EQ(zoo.name(), "zoo");

  // Both stores use the same key with different values, which would show if one store's data
  // leaked into the other.
  zoo.set("volume", 1);
  options.set("volume", 0.5);
  ASSERT_TRUE(registry_->flushAll());

  // Opens zoo before options, so the expected order below is by name, not by opening. The new
  // registry also drops the default store the constructor opened, which would otherwise be listed.
  restart("zoo");
  store("options");
  std::vector<std::string> names;
  for (const auto& [name, opened] : registry_->stores()) {
    names.push_back(name);
    EXPECT_EQ(opened->name(), name);
  }
  EXPECT_THAT(names, testing::ElementsAre("options", "zoo"));
  EXPECT_EQ(store("zoo").values(), (StoreValues{{"volume", 1}}));
  EXPECT_EQ(store("options").values(), (StoreValues{{"volume", 0.5}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, LocalStoreTest, testing::Values(Medium::Memory, Medium::Sqlite),
                         mediumName);

}  // namespace
}  // namespace engine
