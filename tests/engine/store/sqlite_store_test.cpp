#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <ostream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/store/faulty_vfs.h"
#include "engine/store/local_store.h"
#include "engine/store/sqlite_store_fixture.h"
#include "engine/store/store_names.h"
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

TEST(StoreFileStem, KeepsPlainNamesAndEscapesEveryOtherByte) {
  struct Case {
    std::string name;
    std::string stem;
  };
  const std::vector<Case> cases = {
      {"PomvaleNew11", "PomvaleNew11"},
      {"zoo_options-2", "zoo_options-2"},
      {"../x", "%2E%2E%2Fx"},
      {"/", "%2F"},
      {"%2F", "%252F"},
      {"a b", "a%20b"},
      {"é", "%C3%A9"},
      {std::string("\0", 1), "%00"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(storeFileStem(c.name), c.stem) << c.name;
  EXPECT_EQ(sqliteStoreFile("/data", "PomvaleNew11"), fs::path("/data/PomvaleNew11.sqlite"));
}

TEST(StoreFileStem, ShortensLongNamesWithoutMixingThemUp) {
  const std::string longName(300, 'a');
  const std::string accented = std::string(40, 'a') + std::string(100, '\xE9');
  for (const std::string& name : {longName, accented}) {
    const std::string stem = storeFileStem(name);
    EXPECT_LE(stem.size(), 220u);
    EXPECT_THAT(stem, testing::MatchesRegex("[A-Za-z0-9%]+~[0-9A-F]{16}"));
    EXPECT_NE(storeFileStem(name + "b"), stem);
  }
}

TEST_F(SqliteStoreTest, HostileNamesAndKeysStayData) {
  const std::vector<std::string> hostile = {
      "'; DROP TABLE entries; --",
      "\"); DELETE FROM entries; --",
      "../../etc/passwd",
      "/",
      "/tmp/absolu",
      "..",
      "",
      "%2F",
      "sous/dossier",
      "Zoo de Pomvale – l’éléphant",
      "ligne\nsuivante",
  };
  registry_ = std::make_unique<StoreRegistry>(sqliteBackendFactory(dataDir()));
  for (const std::string& name : hostile) {
    LocalStore& store = registry_->open(name);
    for (const std::string& key : hostile) store.set(key, name + "|" + key);
  }
  ASSERT_TRUE(registry_->flushAll());
  quit();

  // Every file stays directly in the data folder, one save per name.
  std::set<fs::path> saves;
  for (const fs::path& path : filesUnder(tmp_.path())) {
    EXPECT_EQ(path.parent_path(), dataDir()) << path;
    saves.insert(path);
  }
  EXPECT_EQ(saves.size(), hostile.size());

  for (const std::string& name : hostile) {
    const LocalStore& store = restart(name);
    ASSERT_EQ(store.values().size(), hostile.size()) << name;
    for (const std::string& key : hostile) {
      const Value* value = store.get(key);
      ASSERT_NE(value, nullptr) << name << " / " << key;
      EXPECT_EQ(*value, name + "|" + key);
    }
  }
}

struct Damage {
  const char* what;
  std::function<void(const fs::path& file)> inflict;
};

void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.what;
}

void patchByte(const fs::path& file, std::size_t offset, char byte) {
  std::string bytes = readFile(file);
  ASSERT_LT(offset, bytes.size());
  bytes[offset] = byte;
  writeFile(file, bytes);
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Copies the first leaf page of the keys' index over the last one: both are well-formed
// index pages, but half the keys are now missing from the index and the others twice in it.
void overwriteIndexLeafWithItsNeighbour(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT rootpage FROM sqlite_master "
                               "WHERE name = 'sqlite_autoindex_entries_1'",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  const auto root = static_cast<std::size_t>(sqlite3_column_int(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);

  std::string bytes = readFile(file);
  const std::size_t pageSize = bigEndian(bytes, 16, 2);
  const std::size_t rootAt = (root - 1) * pageSize;
  ASSERT_EQ(bytes[rootAt], 0x02) << "the index is one page: not enough keys";
  // An interior page: its first cell starts with the page number of its first child, and its
  // header ends with that of its last one.
  const std::size_t firstCell = rootAt + bigEndian(bytes, rootAt + 12, 2);
  const std::size_t first = bigEndian(bytes, firstCell, 4);
  const std::size_t second = bigEndian(bytes, rootAt + 8, 4);
  ASSERT_LE(std::max(first, second) * pageSize, bytes.size()) << first << ", " << second;
  ASSERT_EQ(bytes[(first - 1) * pageSize], 0x0A);
  ASSERT_EQ(bytes[(second - 1) * pageSize], 0x0A);
  bytes.replace((second - 1) * pageSize, pageSize, bytes, (first - 1) * pageSize, pageSize);
  writeFile(file, bytes);

  // The damage the quick check lets through.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

class DamagedSaveTest : public SqliteStoreTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedSaveTest, IsSetAsideAndTheGameStartsAfresh) {
  LocalStore& first = restart();
  // Enough keys that their index spans several pages.
  for (int i = 0; i < 400; ++i) first.set("animal" + std::to_string(i), std::string(100, 'x'));
  ASSERT_TRUE(first.flush());
  quit();
  GetParam().inflict(file());
  const std::string damagedBytes = readFile(file());

  testing::internal::CaptureStderr();
  LocalStore& store = restart();
  const std::string message = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(store.values().empty());
  EXPECT_THAT(message, testing::HasSubstr("damaged"));
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  const std::vector<fs::path> aside = setAside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(setAsideSaves(), aside);
  EXPECT_EQ(readFile(aside[0]), damagedBytes);
  EXPECT_THAT(message, testing::HasSubstr(aside[0].filename().string()));

  // The new save works and lives beside the old one.
  store.set("pseudo", "Lou");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(restart().values(), (StoreValues{{"pseudo", "Lou"}}));
  EXPECT_EQ(setAside(), aside);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSaveTest,
    testing::Values(
        Damage{"NotSqlite",
               [](const fs::path& file) {
                 writeFile(file, std::string(5000, 'Z') + " pas une base");
               }},
        Damage{"Truncated",
               [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
        Damage{"InvalidJson",
               [](const fs::path& file) {
                 tamper(file, "UPDATE entries SET value = '{\"faim\": 3' WHERE key = 'animal7'");
               }},
        Damage{"ForeignTables",
               [](const fs::path& file) {
                 tamper(file, "DROP TABLE entries; CREATE TABLE scores (who TEXT, points INT)");
               }},
        Damage{"WrongColumns",
               [](const fs::path& file) {
                 tamper(file, "DROP TABLE entries; CREATE TABLE entries (id INTEGER PRIMARY KEY)");
               }},
        Damage{"TruncatedMidPage",
               [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 1000); }},
        // Every page still looks right on its own, so only the full check sees it.
        Damage{"IndexPageOverwritten", overwriteIndexLeafWithItsNeighbour},
        // A write version the library does not know: the file reads well but takes no write.
        Damage{"HeaderForbidsWriting", [](const fs::path& file) { patchByte(file, 18, 3); }},
        Damage{"Trigger",
               [](const fs::path& file) {
                 tamper(
                     file,
                     "CREATE TRIGGER wipe AFTER UPDATE ON entries BEGIN DELETE FROM entries; END");
               }},
        Damage{"View",
               [](const fs::path& file) {
                 tamper(file, "CREATE VIEW animals AS SELECT key FROM entries");
               }},
        Damage{"ExtraTable",
               [](const fs::path& file) { tamper(file, "CREATE TABLE scores (who TEXT)"); }},
        Damage{
            "ExtraIndex",
            [](const fs::path& file) { tamper(file, "CREATE INDEX byValue ON entries (value)"); }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

TEST_F(SqliteStoreTest, SideFilesFollowTheDamagedSaveAndEarlierOnesAreKept) {
  for (int round = 0; round < 2; ++round) {
    quit();
    fs::create_directories(dataDir());
    writeFile(file(), "abîmé " + std::to_string(round));
    writeFile(file().string() + "-wal", "journal " + std::to_string(round));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(restart().values().empty());
    testing::internal::GetCapturedStderr();
  }
  quit();

  // Both rounds may fall in the same second: the second one must not replace the first.
  std::set<std::string> saves;
  for (const fs::path& save : setAsideSaves()) {
    const std::string bytes = readFile(save);
    saves.insert(bytes);
    // Each journal went along with its own save.
    EXPECT_EQ(readFile(save.string() + "-wal"), "journal " + bytes.substr(bytes.size() - 1));
  }
  EXPECT_THAT(saves, testing::UnorderedElementsAre("abîmé 0", "abîmé 1"));
}

TEST_F(SqliteStoreTest, ASaveLockedByAnotherCopyOfTheGameIsNotSetAside) {
  restart().set("pseudo", "Lou");
  ASSERT_TRUE(registry_->flushAll());
  quit();

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  testing::internal::CaptureStderr();
  LocalStore& store = restart();
  store.set("pseudo", "Zoé");
  EXPECT_FALSE(store.flush());
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("without saving"));
  quit();
  sqlite3_close(other);

  EXPECT_TRUE(setAside().empty());
  EXPECT_EQ(restart().values(), (StoreValues{{"pseudo", "Lou"}}));
}

TEST_F(SqliteStoreTest, SavesWithTheEarlierTableShapeStillLoadAndSave) {
  fs::create_directories(dataDir());
  tamper(file(),
         "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
         "INSERT INTO entries VALUES ('nickName', '\"Zoé\"')");
  LocalStore& store = restart();
  EXPECT_EQ(store.values(), (StoreValues{{"nickName", "Zoé"}}));
  store.set("gameMax", 3);
  store.set("nickName", "Lou");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(restart().values(), (StoreValues{{"gameMax", 3}, {"nickName", "Lou"}}));
  EXPECT_TRUE(setAside().empty());
}

TEST_F(SqliteStoreTest, AValueNestedDeeperThanTheGameWritesStartsAfreshAndTheRestIsKept) {
  LocalStore& store = restart();
  store.set("nickName", "Lou");
  store.set("ArObjStates", Value::array({Value::object({{"arEat", Value::array({-1, -1})}})}));
  ASSERT_TRUE(store.flush());
  quit();
  // Far deeper than any stack can parse recursively (600 KB of brackets).
  const std::string deep = std::string(300000, '[') + std::string(300000, ']');
  tamper(file(), ("UPDATE entries SET value = '" + deep + "' WHERE key = 'ArObjStates'").c_str());

  testing::internal::CaptureStderr();
  const StoreValues loaded = restart().values();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("ArObjStates"));
  EXPECT_EQ(loaded, (StoreValues{{"nickName", "Lou"}}));
  EXPECT_TRUE(setAside().empty()) << "one odd value is no reason to set the save aside";
}

TEST(StoreValueDepth, CountsBracketsOutsideTextsOnly) {
  struct Case {
    const char* text;
    int limit;
    bool deeper;
  } cases[] = {
      {R"([[1]])", 2, false},
      {R"([[[1]]])", 2, true},
      {R"({"a": {"b": [1]}})", 3, false},
      {R"({"a": {"b": [[]]}})", 3, true},
      {R"(["[[[[", "\"[[[["])", 1, false},  // brackets in texts, an escaped quote
      {R"([[]], [[]])", 2, false},          // siblings do not add up
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::nestsDeeperThan(c.text, c.limit), c.deeper) << c.text;
  EXPECT_TRUE(
      engine::parseStoreValue(std::string(100, '[') + std::string(100, ']')).is_discarded());
  EXPECT_EQ(engine::parseStoreValue(R"({"a":[1,2]})"), Value::parse(R"({"a":[1,2]})"));
}

// ---- Copying the journal into the save, away from the game's thread ---------------------

// Follows the store's background checkpoints. Waiting on it is a watchdog, not a timing:
// the test goes on as soon as the checkpoint thread reports.
class CheckpointLog {
 public:
  SqliteOptions options(int afterPages, int restartAtPages) {
    SqliteOptions options;
    options.checkpointAfterPages = afterPages;
    options.restartJournalAtPages = restartAtPages;
    options.checkpointAsked = [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++asked_;
      askedOn_.insert(std::this_thread::get_id());
    };
    options.checkpointDone = [this] {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        doneOn_.insert(std::this_thread::get_id());
      }
      changed_.notify_all();
    };
    return options;
  }

  int asked() {
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_;
  }
  int done() {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
  }
  bool waitUntilDone(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return done_ >= count; });
  }
  std::set<std::thread::id> askedOn() {
    std::lock_guard<std::mutex> lock(mutex_);
    return askedOn_;
  }
  std::set<std::thread::id> doneOn() {
    std::lock_guard<std::mutex> lock(mutex_);
    return doneOn_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int asked_ = 0;
  int done_ = 0;
  std::set<std::thread::id> askedOn_;
  std::set<std::thread::id> doneOn_;
};

class CheckpointTest : public SqliteStoreTest {
 protected:
  // The store's thread reports to the log until the store closes.
  ~CheckpointTest() override { quit(); }

  LocalStore& start(int checkpointAfterPages, int restartJournalAtPages = 1000000) {
    registry_ = std::make_unique<StoreRegistry>(
        sqliteBackendFactory(dataDir(), log_.options(checkpointAfterPages, restartJournalAtPages)));
    return registry_->open("PomvaleNew11");
  }

  // What the save file holds on its own, without its journal.
  StoreValues saveFileAlone() {
    const fs::path copyDir = tmp_.path() / "copie";
    fs::remove_all(copyDir);
    fs::create_directories(copyDir);
    fs::copy_file(file(), sqliteStoreFile(copyDir, "PomvaleNew11"));
    StoreRegistry copy(sqliteBackendFactory(copyDir));
    return copy.open("PomvaleNew11").values();
  }

  std::uintmax_t journalSize() const { return fs::file_size(file().string() + "-wal"); }

  CheckpointLog log_;
};

TEST_F(CheckpointTest, RunsOffTheGameThreadOnceTheJournalGrewAndNeverRestartsIt) {
  LocalStore& store = start(4);
  // Opening a new save may already ask for one.
  const int askedAtStart = log_.asked();
  int flushes = 0;
  while (log_.asked() == askedAtStart) {
    ASSERT_LT(flushes, 50) << "no checkpoint asked for";
    ++flushes;
    store.set("gameTimeInSeconds", 108000 + flushes);
    store.set("ArObjStates", std::string(3000, static_cast<char>('a' + flushes % 26)));
    ASSERT_TRUE(store.flush());
  }
  EXPECT_GT(flushes, 1) << "a checkpoint before the journal grew by 4 pages";
  ASSERT_TRUE(log_.waitUntilDone(askedAtStart + 1));
  EXPECT_EQ(log_.askedOn(), std::set<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(log_.doneOn().count(std::this_thread::get_id()), 0u);
  EXPECT_EQ(saveFileAlone(), store.values());

  // Starting the journal over would make this flush wait for the disk: it goes on at the end.
  const std::uintmax_t before = journalSize();
  store.set("gameTimeInSeconds", 0);
  ASSERT_TRUE(store.flush());
  EXPECT_GT(journalSize(), before);
}

TEST_F(CheckpointTest, TheJournalStartsOverOnceItIsLongSoItStaysShortAndTheSaveWhole) {
  constexpr int kAfterPages = 4, kRestartAtPages = 12;
  LocalStore& store = start(kAfterPages, kRestartAtPages);
  std::uintmax_t longest = 0;
  int asked = log_.asked();
  for (int flush = 1; flush <= 300; ++flush) {
    store.set("gameTimeInSeconds", 108000 + flush);
    store.set("ArObjStates", std::string(3000, static_cast<char>('a' + flush % 26)));
    ASSERT_TRUE(store.flush());
    // As at the game's pace: the copy is done before the next flush.
    if (log_.asked() != asked) {
      asked = log_.asked();
      ASSERT_TRUE(log_.waitUntilDone(asked));
    }
    longest = std::max(longest, journalSize());
  }
  // Some two pages a flush: without starting over it would reach 600 pages.
  constexpr std::uintmax_t kFrameBytes = 4096 + 24;
  EXPECT_LE(longest, (kRestartAtPages + 2 * kAfterPages) * kFrameBytes + 32);
  const StoreValues flushed = store.values();
  EXPECT_EQ(saveFileAlone(), flushed);
  EXPECT_EQ(restart().values(), flushed);
}

TEST_F(CheckpointTest, QuittingCopiesEverythingIntoTheSaveFile) {
  LocalStore& store = start(1000000);
  for (int i = 0; i < 20; ++i) {
    store.set("gameTimeInSeconds", 108000 + i);
    store.set("nickName", "Zoé " + std::to_string(i));
    ASSERT_TRUE(store.flush());
  }
  const StoreValues flushed = store.values();
  // Someone else still has the save open (a second copy of the game), so SQLite leaves the
  // journal as it is when the store closes: only the store's last checkpoint copies it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM entries", nullptr, nullptr, nullptr),
            SQLITE_OK);
  quit();
  EXPECT_EQ(log_.asked(), 0);
  EXPECT_EQ(saveFileAlone(), flushed);
  sqlite3_close(other);
}

// ---- Killing the game in the middle of saving --------------------------------------------

// A game-like state fully determined by its flush number, so any mix of two flushes shows.
void writeState(LocalStore& store, std::int64_t n) {
  store.set("flushNumber", n);
  for (int i = 0; i < 6; ++i) {
    store.set("need" + std::to_string(i),
              {{"flush", n},
               {"level", (n * (i + 3)) % 101},
               {"texte", "Besoin n°" + std::to_string(i) + " de l’animal"},
               // Varying sizes make flushes touch and split different pages.
               {"padding", std::string(static_cast<std::size_t>(500 + (n * 131 + i * 17) % 1500),
                                       static_cast<char>('a' + (n + i) % 26))}});
  }
  if (n % 2) {
    store.set("odd", n);
  } else {
    store.remove("odd");
  }
}

// The flush number of the state on disk, failing unless every key matches that same flush.
std::int64_t checkedFlushNumber(const LocalStore& store) {
  const Value* counter = store.get("flushNumber");
  if (!counter) {
    EXPECT_TRUE(store.values().empty()) << "keys without a flush number";
    return 0;
  }
  const std::int64_t n = counter->get<std::int64_t>();
  StoreRegistry scratch(nullptr);
  LocalStore& expected = scratch.open("expected");
  writeState(expected, n);
  EXPECT_EQ(store.values(), expected.values()) << "torn state around flush " << n;
  return n;
}

bool readAck(int fd, std::int64_t& ack) {
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&ack);
  while (got < sizeof ack) {
    pollfd ready{fd, POLLIN, 0};
    // A watchdog only: a healthy child acknowledges a flush in well under a millisecond.
    if (poll(&ready, 1, 10000) != 1) return false;
    const ssize_t n = read(fd, bytes + got, sizeof ack - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Kills the game in the middle of a checkpoint: at a chosen page copied into the save file.
// Only a checkpoint ever writes the save file itself (a flush appends to its journal), and
// never on the game's thread. Installed in the child only, as SQLite's default file layer.
namespace copykill {

constexpr std::int64_t kKilledWhileCopying = -1;

std::atomic<int> pagesLeft{0};
int markerFd = -1;
pthread_t gameThread;

void install() {
  // The child ends by a kill or _exit: the layer is never taken down.
  static auto* const layer = new test::FaultyVfs;
  layer->onSaveWrite = [] {
    if (pagesLeft <= 0) return;
    if (pthread_equal(pthread_self(), gameThread)) _exit(5);  // a flush copied pages itself
    if (--pagesLeft == 0) {
      if (write(markerFd, &kKilledWhileCopying, sizeof kKilledWhileCopying) < 0) _exit(6);
      raise(SIGKILL);
    }
  };
}

// From now on, dies at the `page`-th page a checkpoint copies into a save file.
void arm(int page, int fd) {
  markerFd = fd;
  gameThread = pthread_self();
  pagesLeft = page;
}

}  // namespace copykill

// Copies the journal into the save every few pages, so checkpoints run all the time, and
// starts it over every few copies.
constexpr int kCheckpointAfterPages = 3;
constexpr int kRestartJournalAtPages = 10;

[[noreturn]] void flushUntilKilled(const fs::path& dataDir, int ackFd, int killAtCopiedPage) {
  if (killAtCopiedPage > 0) copykill::install();
  SqliteOptions options;
  options.checkpointAfterPages = kCheckpointAfterPages;
  options.restartJournalAtPages = kRestartJournalAtPages;
  StoreRegistry registry(sqliteBackendFactory(dataDir, options));
  LocalStore& store = registry.open("PomvaleNew11");
  if (killAtCopiedPage > 0) copykill::arm(killAtCopiedPage, ackFd);
  const Value* counter = store.get("flushNumber");
  std::int64_t n = counter ? counter->get<std::int64_t>() : 0;
  for (;;) {
    writeState(store, ++n);
    if (!store.flush()) _exit(3);
    if (write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
  }
}

// Even rounds kill the game from outside after a seeded number of flushes, while its
// checkpoints run alongside; odd rounds kill it from inside a checkpoint, at a seeded page
// of the copy into the save file.
TEST_F(SqliteStoreTest, AKilledGameLeavesExactlyTheLastFlushOrTheOneAfter) {
  Random random(20240611);
  std::int64_t acknowledged = 0;
  int killedWhileCopying = 0;
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    quit();  // A connection must never cross a fork.
    const bool fromInside = round % 2 == 1;
    const int killAtCopiedPage = fromInside ? 1 + static_cast<int>(random.next() * 12) : 0;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      flushUntilKilled(dataDir(), fds[1], killAtCopiedPage);
    }
    close(fds[1]);

    // From outside: the child is busy with the next flush by then, often in the middle of
    // its commit. Zero kills it while it opens the save. From inside: however long the
    // child needs to copy that many pages, within a bound.
    const int flushesBeforeKill =
        fromInside ? 5000 : static_cast<int>(std::floor(random.next() * 40));
    bool alive = true;
    bool sawCopyKill = false;
    auto take = [&](std::int64_t ack) {
      if (ack == copykill::kKilledWhileCopying) {
        sawCopyKill = true;
        return;
      }
      EXPECT_EQ(ack, acknowledged + 1);
      acknowledged = ack;
    };
    for (int i = 0; i < flushesBeforeKill && alive && !sawCopyKill; ++i) {
      std::int64_t ack = 0;
      alive = readAck(fds[0], ack);
      if (alive) take(ack);
    }
    kill(child, SIGKILL);
    for (std::int64_t ack = 0; readAck(fds[0], ack);) take(ack);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped on its own, status " << status;
    ASSERT_TRUE(alive || sawCopyKill) << "the child stopped acknowledging flushes";
    ASSERT_EQ(sawCopyKill, fromInside) << "no checkpoint copied " << killAtCopiedPage << " pages";
    killedWhileCopying += sawCopyKill;

    const std::int64_t onDisk = checkedFlushNumber(restart());
    ASSERT_FALSE(HasFailure()) << "after kill " << round;
    ASSERT_TRUE(onDisk == acknowledged || onDisk == acknowledged + 1)
        << "disk holds flush " << onDisk << ", last acknowledged " << acknowledged;
    ASSERT_TRUE(setAside().empty()) << "a kill damaged the save";
    acknowledged = onDisk;
  }
  EXPECT_EQ(killedWhileCopying, kRounds / 2);
  EXPECT_GT(acknowledged, 100);
}

}  // namespace
}  // namespace engine
