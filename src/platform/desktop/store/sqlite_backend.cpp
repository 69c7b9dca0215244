#include "platform/desktop/store/sqlite_backend.h"

#include <pthread.h>
#include <sched.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/store/store_names.h"

namespace platform {

using namespace engine;

namespace {

namespace fs = std::filesystem;

struct CloseDb {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, CloseDb>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// One use of a prepared statement; leaves it reset and unbound for the next flush however
// the use ends. Texts are bound without copying, so they must outlive the step.
class StmtRun {
 public:
  explicit StmtRun(sqlite3_stmt* stmt) : stmt_(stmt) {}
  StmtRun(const StmtRun&) = delete;
  StmtRun& operator=(const StmtRun&) = delete;
  ~StmtRun() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  int bind(int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty key is still a key.
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  int step() { return sqlite3_step(stmt_); }
  bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::string_view text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!data) return {};
    return {data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
  }

 private:
  sqlite3_stmt* stmt_;
};

// Rolls back whatever a flush left half done, so the file never sees part of a flush and
// the connection is ready for the next try.
class WriteTransaction {
 public:
  WriteTransaction(sqlite3* db, sqlite3_stmt* rollback) : db_(db), rollback_(rollback) {}
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  ~WriteTransaction() {
    if (!sqlite3_get_autocommit(db_)) StmtRun(rollback_).step();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* rollback_;
};

StmtHandle prepare(sqlite3* db, const char* sql, unsigned flags, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
  return StmtHandle(raw);
}

// Runs a statement that needs no parameters; gives back the first column of its first row.
int queryFirst(sqlite3* db, const char* sql, std::string* first = nullptr) {
  int rc = SQLITE_OK;
  StmtHandle stmt = prepare(db, sql, 0, rc);
  if (rc != SQLITE_OK) return rc;
  StmtRun run(stmt.get());
  while ((rc = run.step()) == SQLITE_ROW) {
    if (first) {
      *first = std::string(run.text(0));
      first = nullptr;
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string jsonQuoted(std::string_view text) {
  return Value(std::string(text)).dump(-1, ' ', false, Value::error_handler_t::replace);
}

// The first few of a check's findings, on one line of the report.
std::string oneLine(std::string_view findings) {
  constexpr std::size_t kMostShown = 200;
  std::string line;
  for (const char c : findings.substr(0, kMostShown)) line += c == '\n' ? ';' : c;
  if (findings.size() > kMostShown) line += "...";
  return line;
}

std::string timestampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> text{};
  std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
  return std::string(text.data(), length);
}

// SQLite keeps a store's pending pages next to its file. They belong to that file only and
// must follow it when it is set aside: a stale journal beside a fresh save would be
// replayed into it.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// A plain rowid table: a value the size of the animals' needs (about 2 KB) fits in its leaf
// page, so a flush that changes it rewrites that one page. Saves made by earlier versions
// are WITHOUT ROWID tables, where the same value spills onto overflow pages and every flush
// writes three; they are read and written the same way.
constexpr const char* kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

const char* syncPragma(SqliteSync sync) {
  return sync == SqliteSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
}

// Far longer than starting a journal over takes (one small write and a disk sync).
constexpr int kWaitForJournalRestartMs = 200;

// What keeps a save from being played on as usual. Only a file that cannot be read as the
// game's save is damaged and set aside; everything else (a full disk, a read-only file or
// folder, a file the player may not read, another copy of the game holding it) leaves the
// file exactly as it is, since the save in it is good.
enum class Trouble { Damaged, ReadOnly, Unavailable };

struct OpenProblem {
  Trouble trouble;
  std::string reason;
};

// The codes that say the file's own bytes are wrong. An I/O error, a full disk, a missing
// permission or a lock say nothing about the save and must never get it set aside.
bool isDamage(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    // What SQLite answers on a schema or header it cannot use ("unsupported file format",
    // "malformed database schema"): the file is not a save this game can read.
    case SQLITE_ERROR:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
      return true;
    default:
      return false;
  }
}

std::string sqlReason(int rc, sqlite3* db) {
  // The connection's message only describes rc while nothing else ran on it since.
  if (db && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

OpenProblem sqlProblem(int rc, sqlite3* db) {
  return {isDamage(rc) ? Trouble::Damaged : Trouble::Unavailable, sqlReason(rc, db)};
}

DbHandle openConnection(const fs::path& file, SqliteSync sync, std::string& why) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  DbHandle db(raw);
  if (rc == SQLITE_OK) rc = queryFirst(db.get(), syncPragma(sync));
  if (rc == SQLITE_OK) return db;
  why = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
  return nullptr;
}

// Writes the save's version number again, unchanged: the smallest write there is, for
// taking a new journal's first disk sync away from the game's flushes. False when the save
// is busy or the write fails; nothing is lost then, a later write takes the sync.
bool rewriteVersion(sqlite3* db) {
  std::string text;
  if (queryFirst(db, "PRAGMA user_version", &text) != SQLITE_OK) return false;
  long long version = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), version);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return false;
  return queryFirst(db, ("PRAGMA user_version = " + std::to_string(version)).c_str()) == SQLITE_OK;
}

// A read transaction left open on purpose: SQLite never starts the journal over while a
// transaction still reads part of it.
class JournalHold {
 public:
  explicit JournalHold(DbHandle db) : db_(std::move(db)) {}
  JournalHold(const JournalHold&) = delete;
  JournalHold& operator=(const JournalHold&) = delete;
  ~JournalHold() { release(); }

  // Holds on to the newest flush.
  bool take() {
    if (held_) return true;
    if (queryFirst(db_.get(), "BEGIN") != SQLITE_OK) return false;
    // The read transaction only starts with the first read.
    held_ = queryFirst(db_.get(), "SELECT count(*) FROM sqlite_master") == SQLITE_OK;
    if (!held_) queryFirst(db_.get(), "ROLLBACK");
    return held_;
  }
  void release() {
    if (held_) queryFirst(db_.get(), "COMMIT");
    held_ = false;
  }
  bool held() const { return held_; }

  // Keeps flushes out (they wait) until the returned write transaction ends; not held.
  bool holdWrites() {
    if (held_) return false;
    held_ = queryFirst(db_.get(), "BEGIN IMMEDIATE") == SQLITE_OK;
    return held_;
  }

 private:
  DbHandle db_;
  bool held_ = false;
};

// Copies the journal back into the save file on a thread of its own, because that copy
// waits for the disk twice and the game would drop a frame if a flush did it. Only PASSIVE
// checkpoints run here: they copy what no flush is using and never wait for one, so a flush
// never waits for them either. Killing the game halfway through a copy loses nothing: the
// journal keeps every page until the save file surely holds it.
//
// A flush never starts the journal over. Reusing it from its first page needs a disk sync
// before anything else (or a power cut could bring back pages already copied), and SQLite
// makes the first write after a complete checkpoint do that sync: a dropped frame if a flush
// did it. So one of two read transactions always holds on to part of the journal, which
// grows by about a page per flush (some 15 MB for an hour of play at one flush a second),
// and once it is long this thread starts it over itself, right after the flush that asked
// for the copy, while the game has a second to go before its next one: it lets go of its
// hold, copies the rest and writes once, taking that sync here, and holds on again.
class Checkpointer {
 public:
  // Opens the connections to the (already checked) save; nullptr and the reason when those
  // or the thread cannot be had.
  static std::unique_ptr<Checkpointer> start(const fs::path& file, SqliteSync sync,
                                             int restartAtPages, std::string label,
                                             std::function<void()> answerEach, std::string& why) {
    DbHandle db = openConnection(file, sync, why);
    // A journal this connection starts over is cut back to what it holds.
    if (db && queryFirst(db.get(), "PRAGMA journal_size_limit=0") != SQLITE_OK) {
      why = sqlite3_errmsg(db.get());
      return nullptr;
    }
    DbHandle first = db ? openConnection(file, sync, why) : nullptr;
    // Either hold may keep flushes out for a moment; it waits for one to end first.
    if (first) sqlite3_busy_timeout(first.get(), kWaitForJournalRestartMs);
    DbHandle second = first ? openConnection(file, sync, why) : nullptr;
    if (second) sqlite3_busy_timeout(second.get(), kWaitForJournalRestartMs);
    if (!second) return nullptr;
    try {
      return std::unique_ptr<Checkpointer>(
          new Checkpointer(std::move(db), std::move(first), std::move(second), restartAtPages,
                           std::move(label), std::move(answerEach)));
    } catch (const std::exception& e) {
      why = e.what();
      return nullptr;
    }
  }

  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // Runs a last checkpoint, so that the save file alone holds the last flush once the game
  // has quit, then waits for the thread.
  ~Checkpointer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // Called inside a flush: only raises a flag, the copy happens later on the thread.
  void request() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++requests_;
    }
    wake_.notify_one();
  }

  // Called inside a flush that found the journal half as long again as it should grow: asks for
  // a copy and waits until one has run (for a while at most), so flushes that never pause
  // cannot outrun the copies. At the game's pace a copy always ran long before.
  void requestAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++requests_;
    const std::uint64_t pass = passesStarted_ + 1;
    wake_.notify_one();
    passDone_.wait_for(lock, std::chrono::seconds(2),
                       [&] { return passesDone_ >= pass || stopping_; });
  }

 private:
  Checkpointer(DbHandle db, DbHandle first, DbHandle second, int restartAtPages, std::string label,
               std::function<void()> answerEach)
      : db_(std::move(db)),
        holds_{JournalHold(std::move(first)), JournalHold(std::move(second))},
        restartAtPages_(std::max(1, restartAtPages)),
        label_(std::move(label)),
        answerEach_(std::move(answerEach)),
        thread_([this] { run(); }) {}

  void run() {
    // Woken by a flush, a thread of ordinary standing would take over the game's processor
    // there and then; a batch thread waits for a free one.
#ifdef SCHED_BATCH
    const sched_param standing{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &standing);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return requests_ > 0 || stopping_; });
      const bool last = stopping_;
      // One copy answers every flush that asked since the last one.
      const int answered = std::exchange(requests_, 0);
      const std::uint64_t pass = ++passesStarted_;
      lock.unlock();
      checkpoint(last);
      for (int i = 0; answerEach_ && i < answered; ++i) answerEach_();
      lock.lock();
      passesDone_ = pass;
      passDone_.notify_all();
      if (last) return;
    }
  }

  void checkpoint(bool last) {
    if (last) {
      for (JournalHold& hold : holds_) hold.release();
      copy();
      return;
    }
    // Taken before anything is copied, the first hold always covers part of the journal. (A
    // transaction that starts when the save file holds the whole journal reads the file
    // alone, and does not keep the journal from starting over.)
    if (!holds_[current_].held()) holds_[current_].take();
    int journalPages = 0;
    int copiedPages = 0;
    if (!copy(&journalPages, &copiedPages)) return;
    if (copiedPages < journalPages) {
      // Flushes came after the hold: move it up to the newest one (the other transaction
      // takes hold before this one lets go, so the journal is never free), then copy them.
      JournalHold& next = holds_[1 - current_];
      if (!next.take()) return;
      holds_[current_].release();
      current_ = 1 - current_;
      if (!copy(&journalPages, &copiedPages)) return;
    }
    if (journalPages >= restartAtPages_) restartJournal();
  }

  void restartJournal() {
    holds_[current_].release();
    // At the game's pace the journal is free now: the next flush comes a second after the
    // one that asked for this copy. Flushes that never pause (a headless run, whose clock is
    // not the wall's) are kept waiting for the moment it takes to copy the last of them.
    if (!startJournalOver(nullptr)) startJournalOver(&holds_[1 - current_]);
    holds_[current_].take();
  }

  // Copies the rest of the journal into the save file, `gate` (when given) keeping flushes
  // out meanwhile; with the whole journal there and nothing reading it, the next write starts
  // it over: this one, unless a flush slips in first (and takes the sync itself).
  bool startJournalOver(JournalHold* gate) {
    if (gate && !gate->holdWrites()) return false;
    int journalPages = 0;
    int copiedPages = 0;
    const bool whole = copy(&journalPages, &copiedPages) && copiedPages >= journalPages;
    if (gate) gate->release();
    return whole && rewriteVersion(db_.get());
  }

  // Copies into the save file every page of the journal up to the oldest flush a transaction
  // still reads.
  bool copy(int* journalPages = nullptr, int* copiedPages = nullptr) {
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             journalPages, copiedPages);
    if (rc == SQLITE_OK) {
      copyFailing_ = false;
      return true;
    }
    // Busy: another copy of the game is checkpointing the same save; this copy waits for the
    // next request. Anything else (a full disk, say) is told once, not at every copy: the
    // journal keeps every page meanwhile.
    if (rc != SQLITE_BUSY && !std::exchange(copyFailing_, true)) {
      std::cerr << label_ << " journal not copied into the save yet, will retry: "
                << sqlite3_errmsg(db_.get()) << '\n';
    }
    return false;
  }

  DbHandle db_;
  std::array<JournalHold, 2> holds_;
  int current_ = 0;
  bool copyFailing_ = false;
  const int restartAtPages_;
  const std::string label_;
  const std::function<void()> answerEach_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable passDone_;
  int requests_ = 0;
  std::uint64_t passesStarted_ = 0;
  std::uint64_t passesDone_ = 0;
  bool stopping_ = false;
  // Last, so it starts once everything it uses exists.
  std::thread thread_;
};

// The one other shape the game's table has had: saves made by earlier versions.
constexpr const char* kCreateTableWithoutRowid =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";

// One row of sqlite_master.
struct SchemaObject {
  std::string type;
  std::string name;
  std::string table;
  std::optional<std::string> sql;
  friend bool operator==(const SchemaObject&, const SchemaObject&) = default;
};

// Everything a save of the game may hold besides its rows, in sqlite_master's name order.
// Nothing else may be there: a trigger would run inside every flush, a view or another table
// means the file is some other program's.
const std::array<std::vector<SchemaObject>, 2>& gameSchemas() {
  static const std::array<std::vector<SchemaObject>, 2> schemas = {{
      {{"table", "entries", "entries", kCreateTable},
       {"index", "sqlite_autoindex_entries_1", "entries", std::nullopt}},
      {{"table", "entries", "entries", kCreateTableWithoutRowid}},
  }};
  return schemas;
}

// The texts the save file holds, as written: what a new file is given should the save turn
// out damaged during play.
using SavedTexts = std::map<std::string, std::string, std::less<>>;

// One key of a flush, its value already the text it is saved as; none: the key is removed.
struct PendingChange {
  std::string_view key;
  std::optional<std::string> text;
};

// A file name as an SQLite URI, for the options only a URI can give.
std::string fileUri(const fs::path& file, const char* query) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

class SqliteBackend final : public StoreBackend {
 public:
  SqliteBackend(std::string name, fs::path file, SqliteOptions options)
      : name_(std::move(name)),
        file_(std::move(file)),
        options_(options),
        checkpointAfterPages_(std::max(1, options.checkpointAfterPages)),
        journalCeilingPages_(std::max(1, options.restartJournalAtPages) * 3 / 2 + 1) {}
  SqliteBackend(const SqliteBackend&) = delete;
  SqliteBackend& operator=(const SqliteBackend&) = delete;
  ~SqliteBackend() override { close(); }

  StoreValues load() override {
    close();
    saving_ = false;
    failing_ = false;

    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
      report("cannot have its folder (" + ec.message() +
             "), playing on from memory without saving");
      return {};
    }

    StoreValues values;
    std::optional<OpenProblem> problem = open(values);
    if (!problem) {
      saving_ = true;
      return values;
    }
    close();
    switch (problem->trouble) {
      case Trouble::ReadOnly:
        report("cannot be written (" + problem->reason +
               "), loaded and playing on without saving; the file is left as it is");
        return values;
      case Trouble::Unavailable:
        report("cannot be read (" + problem->reason +
               "), playing on from memory without saving; the file is left as it is");
        return {};
      case Trouble::Damaged:
        break;
    }
    std::string movedTo;
    if (startAfresh(problem->reason, movedTo)) {
      report("was damaged (" + problem->reason + "), set aside as " + jsonQuoted(movedTo) +
             ", starting afresh");
    }
    return {};
  }

  bool write(const std::vector<StoreChange>& changes) override {
    // Why was told once, as the save loaded.
    if (!saving_) return false;
    if (changes.empty()) return true;

    std::vector<PendingChange> pending;
    pending.reserve(changes.size());
    for (const StoreChange& change : changes) {
      pending.push_back(
          {change.key, change.value ? std::optional<std::string>(serializeStoreValue(*change.value))
                                    : std::nullopt});
    }
    std::string why;
    const int rc = commit(pending, why);
    if (rc == SQLITE_OK) {
      remember(saved_, pending);
      if (std::exchange(failing_, false)) report("saved again");
      return true;
    }
    if (isDamage(rc)) return startAfreshDuringPlay(pending, why);
    // A full disk or an I/O error: the file still holds the last flush, and the game keeps
    // everything since in memory until a flush gets through.
    if (!std::exchange(failing_, true)) {
      report("not saved (" + why +
             "), the file is left as it is; the game keeps its values and tries again at "
             "every flush");
    }
    return false;
  }

 private:
  // Opens the save to play on with it; when it cannot be written, reads it without writing.
  std::optional<OpenProblem> open(StoreValues& values) {
    const bool hadJournal = present(file_.string() + "-wal");
    DbHandle db;
    std::optional<OpenProblem> problem = openWritable(db, values);
    if (problem && problem->trouble == Trouble::Damaged && hadJournal && db) {
      // A normal close would replay the journal into the broken file and delete it. Both
      // are kept exactly as found, for whoever tries to rescue the save.
      sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    }
    if (!problem || problem->trouble == Trouble::Damaged) return problem;

    db.reset();
    close();
    values.clear();
    std::optional<OpenProblem> reading = openReadOnly(values, hadJournal);
    if (!reading) return OpenProblem{Trouble::ReadOnly, problem->reason};
    if (reading->trouble == Trouble::Damaged) return reading;
    values.clear();
    if (reading->reason != problem->reason) problem->reason += "; reading it: " + reading->reason;
    return problem;
  }

  // On success the connection moves into db_; otherwise it is left in `db` for the caller.
  std::optional<OpenProblem> openWritable(DbHandle& db, StoreValues& values) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return sqlProblem(rc, db.get());
    // The system let the file be opened for reading only (its permissions, a read-only disk).
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
      return OpenProblem{Trouble::Unavailable, "the file is read-only"};
    }
    // The checkpoint thread holds the save for a moment when it starts the journal over; a
    // flush that meets it waits rather than fail.
    sqlite3_busy_timeout(db.get(), kWaitForJournalRestartMs);

    // WAL commits append to a side file and never rewrite the save in place: a crash at
    // any instant leaves the previous or the new flush, and a flush needs no disk sync.
    std::string mode;
    if ((rc = queryFirst(db.get(), "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) {
      return sqlProblem(rc, db.get());
    }
    // The file opened for writing, but its own header forbids writes: every flush would fail.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
      return OpenProblem{Trouble::Damaged, "its header forbids writing"};
    }
    if (mode != "wal") return OpenProblem{Trouble::Unavailable, "journal mode stays " + mode};

    if (std::optional<OpenProblem> problem = checkSave(db.get(), /*mayCreate=*/true)) {
      return problem;
    }
    if ((rc = queryFirst(db.get(), syncPragma(options_.sync))) != SQLITE_OK) {
      return sqlProblem(rc, db.get());
    }
    if (std::optional<OpenProblem> problem = readAll(db.get(), values)) return problem;
    if (std::optional<OpenProblem> problem = probeWrite(db.get())) return problem;

    // Prepared once for the store's life: keys and values only ever travel as parameters.
    const std::array<std::pair<StmtHandle*, const char*>, 6> statements = {{
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        // Most flushes change keys that exist: an update in place, which leaves the key's
        // index alone, and an insert only when nothing was updated.
        {&update_, "UPDATE entries SET value = ?2 WHERE key = ?1"},
        {&insert_, "INSERT INTO entries (key, value) VALUES (?1, ?2)"},
        {&erase_, "DELETE FROM entries WHERE key = ?1"},
    }};
    for (const auto& [into, sql] : statements) {
      *into = prepare(db.get(), sql, SQLITE_PREPARE_PERSISTENT, rc);
      if (rc != SQLITE_OK) {
        OpenProblem problem = sqlProblem(rc, db.get());
        close();
        return problem;
      }
    }
    db_ = std::move(db);
    startCheckpoints();
    startJournal();
    return std::nullopt;
  }

  // For a save that cannot be written: its values, to play on with, and the same checks.
  std::optional<OpenProblem> openReadOnly(StoreValues& values, bool hadJournal) {
    std::optional<OpenProblem> problem = readWithoutWriting(file_.string(), 0, values);
    if (problem && problem->trouble == Trouble::Unavailable && !hadJournal && present(file_)) {
      // A read-only folder, where SQLite cannot make the journal's index beside the save. With
      // no journal to read, the file alone is the whole save.
      values.clear();
      if (!readWithoutWriting(fileUri(file_, "immutable=1"), SQLITE_OPEN_URI, values)) {
        return std::nullopt;
      }
      values.clear();
    }
    return problem;
  }

  std::optional<OpenProblem> readWithoutWriting(const std::string& name, int flags,
                                                StoreValues& values) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | flags, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) return sqlProblem(rc, db.get());
    if (std::optional<OpenProblem> problem = checkSave(db.get(), /*mayCreate=*/false)) {
      return problem;
    }
    return readAll(db.get(), values);
  }

  // Whichever write starts a new journal first waits for a disk sync (its first page must
  // be on the disk before any other). Rewriting the save's version number here, while the
  // save loads, spares the first flush of play that wait. Nothing is lost if it fails: that
  // flush then waits instead.
  void startJournal() { rewriteVersion(db_.get()); }

  // Takes checkpoints off the game's thread. Should its connections or its thread be refused,
  // SQLite checkpoints during flushes as it does by default: the game hitches now and then,
  // but the save file still catches up with the journal.
  void startCheckpoints() {
    std::string why;
    checkpointer_ = Checkpointer::start(file_, options_.sync, options_.restartJournalAtPages,
                                        label(), options_.checkpointDone, why);
    if (!checkpointer_) {
      report("will copy its journal during flushes (" + why + ")");
      sqlite3_wal_autocheckpoint(db_.get(), checkpointAfterPages_);
      return;
    }
    // Replaces SQLite's own checkpoint after commits.
    sqlite3_wal_autocheckpoint(db_.get(), 0);
    framesAtLastRequest_ = 0;
    sqlite3_wal_hook(db_.get(), &SqliteBackend::afterCommit, this);
  }

  // Runs on the game's thread inside every commit, with the journal's length in pages.
  static int afterCommit(void* self, sqlite3*, const char*, int frames) {
    auto& backend = *static_cast<SqliteBackend*>(self);
    // Shorter than before: the journal started over.
    if (frames < backend.framesAtLastRequest_) backend.framesAtLastRequest_ = 0;
    const bool overdue = frames >= backend.journalCeilingPages_;
    if ((overdue || frames - backend.framesAtLastRequest_ >= backend.checkpointAfterPages_) &&
        backend.checkpointer_) {
      backend.framesAtLastRequest_ = frames;
      if (backend.options_.checkpointAsked) backend.options_.checkpointAsked();
      if (overdue)
        backend.checkpointer_->requestAndWait();
      else
        backend.checkpointer_->request();
    }
    return SQLITE_OK;
  }

  // The whole file is checked, indexes against their table included: damage the quick check
  // misses (an overwritten index page) would surface later as a flush that fails or writes
  // nonsense.
  static std::optional<OpenProblem> checkSave(sqlite3* db, bool mayCreate) {
    std::string check;
    if (const int rc = queryFirst(db, "PRAGMA integrity_check", &check); rc != SQLITE_OK) {
      return sqlProblem(rc, db);
    }
    if (check != "ok") return OpenProblem{Trouble::Damaged, "integrity check: " + oneLine(check)};
    return checkSchema(db, mayCreate);
  }

  // The file must hold exactly the game's table (or nothing at all yet: a first start).
  static std::optional<OpenProblem> checkSchema(sqlite3* db, bool mayCreate) {
    int rc = SQLITE_OK;
    StmtHandle select =
        prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name", 0, rc);
    if (rc != SQLITE_OK) return sqlProblem(rc, db);
    std::vector<SchemaObject> objects;
    {
      StmtRun run(select.get());
      while ((rc = run.step()) == SQLITE_ROW) {
        objects.push_back(
            {std::string(run.text(0)), std::string(run.text(1)), std::string(run.text(2)),
             run.isNull(3) ? std::nullopt : std::optional<std::string>(std::string(run.text(3)))});
      }
      if (rc != SQLITE_DONE) return sqlProblem(rc, db);
    }
    if (objects.empty()) {
      if (mayCreate && (rc = queryFirst(db, kCreateTable)) != SQLITE_OK) return sqlProblem(rc, db);
      return std::nullopt;
    }
    const auto& schemas = gameSchemas();
    if (std::find(schemas.begin(), schemas.end(), objects) != schemas.end()) return std::nullopt;
    // Names the first thing that is not the game's, for whoever looks at the file.
    for (const SchemaObject& object : objects) {
      const bool known = std::any_of(schemas.begin(), schemas.end(), [&](const auto& schema) {
        return std::find(schema.begin(), schema.end(), object) != schema.end();
      });
      if (!known) {
        return OpenProblem{Trouble::Damaged, "not a save of this game: it holds the " +
                                                 object.type + " " + jsonQuoted(object.name)};
      }
    }
    return OpenProblem{Trouble::Damaged, "not a save of this game: part of its table is missing"};
  }

  std::optional<OpenProblem> readAll(sqlite3* db, StoreValues& values) {
    saved_.clear();
    int rc = SQLITE_OK;
    StmtHandle select = prepare(db, "SELECT key, value FROM entries", 0, rc);
    if (rc != SQLITE_OK) return sqlProblem(rc, db);
    StmtRun run(select.get());
    while ((rc = run.step()) == SQLITE_ROW) {
      if (run.isNull(0) || run.isNull(1))
        return OpenProblem{Trouble::Damaged, "an entry is incomplete"};
      std::string key(run.text(0));
      const std::string_view text = run.text(1);
      if (nestsDeeperThan(text, kMaxValueDepth)) {
        // Not a value the game wrote: that key starts afresh, the rest is kept.
        std::cerr << "store: the value of " << jsonQuoted(key)
                  << " nests too deep to be the game's; it starts afresh\n";
        continue;
      }
      Value value = Value::parse(text, nullptr, /*allow_exceptions=*/false);
      if (value.is_discarded()) {
        return OpenProblem{Trouble::Damaged,
                           "the value of " + jsonQuoted(key) + " is not valid JSON"};
      }
      saved_.insert_or_assign(key, std::string(text));
      values.insert_or_assign(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) return sqlProblem(rc, db);
    return std::nullopt;
  }

  // A save that reads well may still refuse every write (its pages' free list broken, say):
  // the game would then silently never save again. A write of every page of the table, rolled
  // back, finds that out while the save loads, and leaves the file as it was.
  static std::optional<OpenProblem> probeWrite(sqlite3* db) {
    int rc = queryFirst(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
      rc = queryFirst(db, "DELETE FROM entries");
      std::optional<OpenProblem> problem;
      // The system opened the file for writing: a save that is read-only now is so by its
      // own bytes.
      if ((rc & 0xFF) == SQLITE_READONLY) {
        problem = OpenProblem{Trouble::Damaged, "it refuses every write"};
      } else if (rc != SQLITE_OK) {
        problem = sqlProblem(rc, db);
      }
      queryFirst(db, "ROLLBACK");
      return problem;
    }
    return sqlProblem(rc, db);
  }

  // One transaction with every change; SQLITE_OK, or the failing code and `why`. Nothing of
  // a failed one reaches the file.
  int commit(const std::vector<PendingChange>& pending, std::string& why) {
    WriteTransaction transaction(db_.get(), rollback_.get());
    int rc = StmtRun(begin_.get()).step();
    for (auto change = pending.begin(); rc == SQLITE_DONE && change != pending.end(); ++change) {
      if (change->text) {
        {
          StmtRun run(update_.get());
          run.bind(1, change->key);
          run.bind(2, *change->text);
          rc = run.step();
        }
        if (rc == SQLITE_DONE && sqlite3_changes(db_.get()) == 0) {
          StmtRun run(insert_.get());
          run.bind(1, change->key);
          run.bind(2, *change->text);
          rc = run.step();
        }
      } else {
        StmtRun run(erase_.get());
        run.bind(1, change->key);
        rc = run.step();
      }
    }
    if (rc == SQLITE_DONE) rc = StmtRun(commit_.get()).step();
    if (rc == SQLITE_DONE) return SQLITE_OK;
    why = sqlite3_errmsg(db_.get());
    return rc;
  }

  static void remember(SavedTexts& texts, std::vector<PendingChange>& pending) {
    for (PendingChange& change : pending) {
      auto it = texts.find(change.key);
      if (!change.text) {
        if (it != texts.end()) texts.erase(it);
      } else if (it != texts.end()) {
        it->second = std::move(*change.text);
      } else {
        texts.emplace(std::string(change.key), std::move(*change.text));
      }
    }
  }

  // The save broke under the game: it is set aside and everything the game holds, the values
  // of this flush included, goes into a new file.
  bool startAfreshDuringPlay(std::vector<PendingChange>& pending, const std::string& damage) {
    SavedTexts whole = saved_;
    remember(whole, pending);
    close();
    saving_ = false;
    std::string movedTo;
    if (!startAfresh(damage, movedTo)) return false;
    std::vector<PendingChange> everything;
    everything.reserve(whole.size());
    for (const auto& [key, text] : whole) everything.push_back({key, text});
    std::string why;
    if (commit(everything, why) != SQLITE_OK) {
      close();
      saving_ = false;
      report("was damaged (" + damage + "), set aside as " + jsonQuoted(movedTo) +
             ", but the new save cannot be written (" + why + "), playing on without saving");
      return false;
    }
    saved_ = std::move(whole);
    report("was damaged (" + damage + "), set aside as " + jsonQuoted(movedTo) +
           "; everything the game holds is saved in a new file");
    return true;
  }

  // Sets the damaged save aside and opens a new, empty one in its place. Reports why when it
  // cannot; the game then plays on without saving.
  bool startAfresh(const std::string& damage, std::string& movedTo) {
    std::string why;
    if (!setAside(movedTo, why)) {
      report("is damaged (" + damage + ") and cannot be set aside (" + why +
             "), playing on without saving");
      return false;
    }
    StoreValues fresh;
    if (std::optional<OpenProblem> again = open(fresh); again || !fresh.empty()) {
      close();
      report("was damaged (" + damage + "), set aside as " + jsonQuoted(movedTo) +
             ", but a new save cannot be started (" +
             (again ? again->reason : std::string("another one appeared in its place")) +
             "), playing on without saving");
      return false;
    }
    saving_ = true;
    return true;
  }

  // Moves the broken save and its side files out of the way under one dated name, never
  // over an earlier one: a broken save is kept for whoever wants to rescue it.
  bool setAside(std::string& movedTo, std::string& why) {
    const std::string base = file_.string() + ".damaged-" + timestampNow();
    auto taken = [](const std::string& candidate) {
      if (present(candidate)) return true;
      for (const char* suffix : kCompanionSuffixes) {
        if (present(candidate + suffix)) return true;
      }
      return false;
    };
    movedTo = base;
    for (int n = 2; taken(movedTo); ++n) movedTo = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(file_, movedTo, ec);
    if (ec) {
      why = ec.message();
      return false;
    }
    // Named so that opening the set-aside file with SQLite still finds its pending pages.
    for (const char* suffix : kCompanionSuffixes) {
      const fs::path companion = file_.string() + suffix;
      if (!present(companion)) continue;
      fs::rename(companion, movedTo + suffix, ec);
      if (ec) {
        why = ec.message();
        return false;
      }
    }
    return true;
  }

  void close() {
    // First: its last checkpoint must run while this connection still holds the save open,
    // and the journal goes away only when the last connection closes.
    checkpointer_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    update_.reset();
    insert_.reset();
    erase_.reset();
    db_.reset();
  }

  std::string label() const { return "store " + jsonQuoted(name_) + " (" + file_.string() + ")"; }
  void report(const std::string& what) const { std::cerr << label() << ' ' << what << '\n'; }

  std::string name_;
  fs::path file_;
  SqliteOptions options_;
  int checkpointAfterPages_;
  int journalCeilingPages_;
  int framesAtLastRequest_ = 0;
  // Whether flushes reach the file; when not, the load said why.
  bool saving_ = false;
  // Flushes fail for a reason that may pass (a full disk): told once, and once it passes.
  bool failing_ = false;
  SavedTexts saved_;
  // Declared before the statements so it closes after them.
  DbHandle db_;
  StmtHandle begin_;
  StmtHandle commit_;
  StmtHandle rollback_;
  StmtHandle update_;
  StmtHandle insert_;
  StmtHandle erase_;
  std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace

fs::path sqliteStoreFile(const fs::path& dataDir, std::string_view name) {
  return dataDir / (storeFileStem(name) + ".sqlite");
}

StoreBackendFactory sqliteBackendFactory(fs::path dataDir, SqliteOptions options) {
  return [dataDir = std::move(dataDir),
          options](const std::string& name) -> std::unique_ptr<StoreBackend> {
    return std::make_unique<SqliteBackend>(name, sqliteStoreFile(dataDir, name), options);
  };
}

}  // namespace platform
