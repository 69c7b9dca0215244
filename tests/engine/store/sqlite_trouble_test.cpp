// A good save in trouble is never taken for a damaged one: a full disk, a failing disk, a save
// the player may not read or not write, a folder that cannot be made. The file is left as it
// is, the game plays on from memory, the trouble is told once; a damaged save found while
// playing is set aside and everything the game holds goes into a new file.
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/store/faulty_vfs.h"
#include "engine/store/local_store.h"
#include "engine/store/sqlite_store_fixture.h"
#include "platform/desktop/store/sqlite_backend.h"

namespace engine {
namespace {

using testing::HasSubstr;

int lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Runs `step` and gives back what it wrote on standard error.
template <typename Step>
std::string stderrOf(Step&& step) {
  testing::internal::CaptureStderr();
  step();
  return testing::internal::GetCapturedStderr();
}

// The store's tests with SQLite's file layer under the test's control.
class SqliteTroubleTest : public SqliteStoreTest {
 protected:
  void TearDown() override { quit(); }

  // A save as a game leaves it, then quit.
  void saveAndQuit(const StoreValues& values) {
    LocalStore& store = restart();
    for (const auto& [key, value] : values) store.set(key, value);
    ASSERT_TRUE(store.flush());
    quit();
  }

  // TearDown closes every connection before it goes.
  std::unique_ptr<test::FaultyVfs> vfs_ = std::make_unique<test::FaultyVfs>();
};

const StoreValues kSaved = {{"nickName", "Léa"}, {"gameTimeInSeconds", 108000}, {"gameMax", 3}};

TEST_F(SqliteTroubleTest, AFullOrFailingDiskKeepsTheSaveAndEverythingGoesOutOnceItWorks) {
  for (const int error : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
    SCOPED_TRACE(sqlite3_errstr(error));
    saveAndQuit(kSaved);
    const std::string savedBytes = readFile(file());

    LocalStore& store = restart();
    vfs_->writeError = error;
    const std::string failing = stderrOf([&] {
      store.set("gameTimeInSeconds", 108060);
      store.set("pseudo", "Lou");
      EXPECT_FALSE(store.flush());
      store.remove("gameMax");
      EXPECT_FALSE(store.flush());
      EXPECT_FALSE(store.flush());
    });
    EXPECT_GT(vfs_->refusedWrites, 0);
    EXPECT_EQ(lines(failing), 1) << failing;
    EXPECT_THAT(failing, HasSubstr("not saved"));
    EXPECT_THAT(failing, HasSubstr(sqlite3_errstr(error)));
    EXPECT_THAT(failing, HasSubstr("tries again"));
    EXPECT_TRUE(store.hasUnflushedChanges());
    EXPECT_TRUE(setAside().empty());

    vfs_->writeError = SQLITE_OK;
    const std::string recovered = stderrOf([&] { EXPECT_TRUE(store.flush()); });
    EXPECT_THAT(recovered, HasSubstr("saved again"));
    const StoreValues played = store.values();
    EXPECT_EQ(restart().values(), played);
    EXPECT_EQ(played,
              (StoreValues{{"nickName", "Léa"}, {"gameTimeInSeconds", 108060}, {"pseudo", "Lou"}}));
    EXPECT_TRUE(setAside().empty());
    EXPECT_FALSE(savedBytes.empty());
    quit();
    fs::remove_all(dataDir());
  }
}

// A disk that fails to read while the save loads says nothing about the save.
TEST_F(SqliteTroubleTest, AReadErrorAtLoadLeavesTheSaveForTheNextStart) {
  saveAndQuit(kSaved);
  const std::string savedBytes = readFile(file());
  vfs_->readError = SQLITE_IOERR_READ;
  const std::string message = stderrOf([&] {
    LocalStore& store = restart();
    EXPECT_TRUE(store.values().empty());
    store.set("pseudo", "Lou");
    EXPECT_FALSE(store.flush());
  });
  EXPECT_EQ(lines(message), 1) << message;
  EXPECT_THAT(message, HasSubstr("cannot be read"));
  quit();
  vfs_->readError = SQLITE_OK;
  EXPECT_TRUE(setAside().empty());
  EXPECT_EQ(readFile(file()), savedBytes);
  EXPECT_EQ(restart().values(), kSaved);
}

struct Refusal {
  const char* what;
  int openWritable;
  int openReadOnly;
  bool writableOpensReadOnly;
  // Whether the save can still be read, to play on with it.
  bool readable;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.what;
}

class RefusedSaveTest : public SqliteTroubleTest, public testing::WithParamInterface<Refusal> {};

// None of these is damage: the file is never renamed nor written, and the next start that may
// use it finds the save whole.
TEST_P(RefusedSaveTest, IsToldOnceAndLeftAsItIs) {
  const Refusal& refusal = GetParam();
  saveAndQuit(kSaved);
  const std::string savedBytes = readFile(file());

  vfs_->openWritableError = refusal.openWritable;
  vfs_->openReadOnlyError = refusal.openReadOnly;
  vfs_->writableOpensReadOnly = refusal.writableOpensReadOnly;
  const std::string message = stderrOf([&] {
    LocalStore& store = restart();
    EXPECT_EQ(store.values(), refusal.readable ? kSaved : StoreValues{});
    store.set("gameTimeInSeconds", 108060);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    // The values stay in memory for the rest of the game.
    EXPECT_EQ(*store.get("gameTimeInSeconds"), 108060);
  });
  EXPECT_EQ(lines(message), 1) << message;
  EXPECT_THAT(message, HasSubstr(refusal.readable ? "cannot be written" : "cannot be read"));
  EXPECT_THAT(message, HasSubstr("without saving"));
  quit();

  EXPECT_TRUE(setAside().empty());
  EXPECT_EQ(readFile(file()), savedBytes);
  vfs_->openWritableError = SQLITE_OK;
  vfs_->openReadOnlyError = SQLITE_OK;
  vfs_->writableOpensReadOnly = false;
  EXPECT_EQ(restart().values(), kSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedSaveTest,
    testing::Values(
        // Mode 000, or a folder the player may not enter.
        Refusal{"Unreadable", SQLITE_CANTOPEN, SQLITE_CANTOPEN, false, false},
        Refusal{"NoPermission", SQLITE_PERM, SQLITE_PERM, false, false},
        Refusal{"WritingRefused", SQLITE_READONLY, SQLITE_OK, false, true},
        Refusal{"WritingNotPermitted", SQLITE_PERM, SQLITE_OK, false, true},
        // What the system does with a file the player may only read: it opens, for reading.
        Refusal{"ReadOnlyFile", SQLITE_OK, SQLITE_OK, true, true}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

TEST_F(SqliteTroubleTest, AFolderThatCannotBeMadeIsToldOnceAndTheGamePlaysOnFromMemory) {
  // A file where the save's folder should be.
  const fs::path blocker = tmp_.write("zoo", "pas un dossier");
  StoreRegistry registry(platform::sqliteBackendFactory(blocker / "saves"));
  const std::string message = stderrOf([&] {
    LocalStore& store = registry.open("PomvaleNew11");
    EXPECT_TRUE(store.values().empty());
    store.set("pseudo", "Lou");
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(*store.get("pseudo"), "Lou");
  });
  EXPECT_EQ(lines(message), 1) << message;
  EXPECT_THAT(message, HasSubstr("cannot have its folder"));
  EXPECT_EQ(readFile(blocker), "pas un dossier");
}

// Points the table at its index's pages behind the game's back: the next write finds them
// the wrong kind of page, as it would after a disk overwrote them.
void breakTableUnderTheGame(const fs::path& file) {
  tamper(file,
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master "
         "  WHERE name = 'sqlite_autoindex_entries_1') WHERE name = 'entries';");
  std::string version;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  const int schemaVersion = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  // Tells the game's connection its schema changed.
  tamper(file, ("PRAGMA schema_version = " + std::to_string(schemaVersion + 1)).c_str());
}

TEST_F(SqliteTroubleTest, ASaveDamagedDuringPlayIsSetAsideAndEverythingGoesIntoANewOne) {
  LocalStore& store = restart();
  for (const auto& [key, value] : kSaved) store.set(key, value);
  ASSERT_TRUE(store.flush());
  store.set("gameMax", 4);
  ASSERT_TRUE(store.flush());

  breakTableUnderTheGame(file());
  store.set("gameTimeInSeconds", 108060);
  const std::string message = stderrOf([&] { EXPECT_TRUE(store.flush()); });
  EXPECT_EQ(lines(message), 1) << message;
  EXPECT_THAT(message, HasSubstr("damaged"));
  EXPECT_THAT(message, HasSubstr("new file"));
  ASSERT_EQ(setAsideSaves().size(), 1u);
  EXPECT_THAT(message, HasSubstr(setAsideSaves()[0].filename().string()));

  // The new file goes on saving.
  store.set("pseudo", "Lou");
  ASSERT_TRUE(store.flush());
  const StoreValues played = store.values();
  EXPECT_EQ(
      played,
      (StoreValues{
          {"nickName", "Léa"}, {"gameTimeInSeconds", 108060}, {"gameMax", 4}, {"pseudo", "Lou"}}));
  EXPECT_EQ(restart().values(), played);
  EXPECT_EQ(setAsideSaves().size(), 1u);
}

// A small disk of its own, when the test may mount one (as root): the real system's full disk
// and read-only disk rather than emulated ones.
class SmallDiskTest : public SqliteStoreTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
    fs::create_directories(dataDir());
    if (mount("tmpfs", dataDir().c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a small disk: " << std::strerror(errno);
    }
    mounted_ = true;
  }
  void TearDown() override {
    quit();
    if (mounted_ && umount(dataDir().c_str()) != 0) {
      ADD_FAILURE() << "cannot unmount " << dataDir() << ": " << std::strerror(errno);
    }
  }

  // Fills the disk up to its last byte with another program's file.
  fs::path fillDisk() {
    const fs::path filler = dataDir() / "filler";
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    return filler;
  }

  bool mounted_ = false;
};

TEST_F(SmallDiskTest, AFullDiskKeepsTheSaveAndTheNextFlushWithRoomSavesEverything) {
  LocalStore& store = restart();
  for (const auto& [key, value] : kSaved) store.set(key, value);
  ASSERT_TRUE(store.flush());

  const fs::path filler = fillDisk();
  // More than a block can hold, so the journal must grow.
  store.set("ArObjStates", std::string(64 * 1024, 'n'));
  const std::string message = stderrOf([&] {
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
  });
  EXPECT_EQ(lines(message), 1) << message;
  EXPECT_THAT(message, HasSubstr("full"));
  EXPECT_TRUE(setAside().empty());

  fs::remove(filler);
  ASSERT_TRUE(store.flush());
  const StoreValues played = store.values();
  EXPECT_EQ(restart().values(), played);
  EXPECT_EQ(played.size(), kSaved.size() + 1);
}

TEST_F(SmallDiskTest, ASaveOnAReadOnlyDiskLoadsAndPlaysWithoutSaving) {
  restart().set("nickName", "Léa");
  ASSERT_TRUE(registry_->flushAll());
  quit();
  const std::string savedBytes = readFile(file());
  ASSERT_EQ(mount("tmpfs", dataDir().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);

  const std::string message = stderrOf([&] {
    LocalStore& store = restart();
    EXPECT_EQ(store.values(), (StoreValues{{"nickName", "Léa"}}));
    store.set("pseudo", "Lou");
    EXPECT_FALSE(store.flush());
  });
  EXPECT_EQ(lines(message), 1) << message;
  EXPECT_THAT(message, HasSubstr("cannot be written"));
  quit();
  EXPECT_EQ(readFile(file()), savedBytes);
  EXPECT_EQ(filesUnder(dataDir()), std::vector<fs::path>{file()});
}

}  // namespace
}  // namespace engine
