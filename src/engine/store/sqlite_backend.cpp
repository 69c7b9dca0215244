#include "engine/store/sqlite_backend.h"

#include <sqlite3.h>

#include <array>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/store/store_names.h"

namespace engine {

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

constexpr const char* kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";

enum class Trouble { Damaged, Unavailable };

struct OpenProblem {
  Trouble trouble;
  std::string reason;
};

// Only these codes say "not now" rather than "this file is broken": another copy of the
// game holding the lock, a full disk, a read-only folder or no memory. Setting a save aside
// for them would throw away a good save.
OpenProblem sqlProblem(int rc, sqlite3* db) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
      return {Trouble::Unavailable, std::move(reason)};
    default:
      return {Trouble::Damaged, std::move(reason)};
  }
}

class SqliteBackend final : public StoreBackend {
 public:
  SqliteBackend(std::string name, fs::path file, SqliteSync sync)
      : name_(std::move(name)), file_(std::move(file)), sync_(sync) {}

  StoreValues load() override {
    close();
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);

    StoreValues values;
    std::optional<OpenProblem> problem = open(values);
    if (!problem) return values;
    close();

    if (problem->trouble == Trouble::Unavailable || !present(file_)) {
      report("cannot be opened (" + problem->reason + "), playing on without saving");
      return {};
    }
    std::string movedTo;
    std::string why;
    if (!setAside(movedTo, why)) {
      report("is damaged (" + problem->reason + ") and cannot be set aside (" + why +
             "), playing on without saving");
      return {};
    }
    StoreValues fresh;
    if (std::optional<OpenProblem> again = open(fresh)) {
      close();
      report("was damaged (" + problem->reason + "), set aside as " + jsonQuoted(movedTo) +
             ", but a new save cannot be started (" + again->reason +
             "), playing on without saving");
      return {};
    }
    report("was damaged (" + problem->reason + "), set aside as " + jsonQuoted(movedTo) +
           ", starting afresh");
    return {};
  }

  bool write(const std::vector<StoreChange>& changes) override {
    if (!db_) {
      report("not saved: its file could not be opened at start");
      return false;
    }
    if (changes.empty()) return true;

    WriteTransaction transaction(db_.get(), rollback_.get());
    int rc = StmtRun(begin_.get()).step();
    for (auto change = changes.begin(); rc == SQLITE_DONE && change != changes.end(); ++change) {
      if (change->value) {
        const std::string text = serializeStoreValue(*change->value);
        StmtRun run(upsert_.get());
        run.bind(1, change->key);
        run.bind(2, text);
        rc = run.step();
      } else {
        StmtRun run(erase_.get());
        run.bind(1, change->key);
        rc = run.step();
      }
    }
    if (rc == SQLITE_DONE) rc = StmtRun(commit_.get()).step();
    if (rc == SQLITE_DONE) return true;
    report(std::string("not saved, kept for the next flush: ") + sqlite3_errmsg(db_.get()));
    return false;
  }

 private:
  std::optional<OpenProblem> open(StoreValues& values) {
    const bool hadJournal = present(file_.string() + "-wal");
    DbHandle db;
    std::optional<OpenProblem> problem = openChecked(db, values);
    if (problem && problem->trouble == Trouble::Damaged && hadJournal && db) {
      // A normal close would replay the journal into the broken file and delete it. Both
      // are kept exactly as found, for whoever tries to rescue the save.
      sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    }
    return problem;
  }

  // On success the connection moves into db_; otherwise it is left in `db` for the caller.
  std::optional<OpenProblem> openChecked(DbHandle& db, StoreValues& values) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return sqlProblem(rc, db.get());

    // WAL commits append to a side file and never rewrite the save in place: a crash at
    // any instant leaves the previous or the new flush, and a flush needs no disk sync.
    std::string mode;
    if ((rc = queryFirst(db.get(), "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) {
      return sqlProblem(rc, db.get());
    }
    if (mode != "wal") return OpenProblem{Trouble::Unavailable, "journal mode stays " + mode};

    std::string check;
    if ((rc = queryFirst(db.get(), "PRAGMA quick_check", &check)) != SQLITE_OK) {
      return sqlProblem(rc, db.get());
    }
    if (check != "ok") return OpenProblem{Trouble::Damaged, "integrity check: " + check};

    if (std::optional<OpenProblem> problem = checkSchema(db.get())) return problem;

    const char* sync =
        sync_ == SqliteSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    if ((rc = queryFirst(db.get(), sync)) != SQLITE_OK) return sqlProblem(rc, db.get());

    if (std::optional<OpenProblem> problem = readAll(db.get(), values)) return problem;

    // Prepared once for the store's life: keys and values only ever travel as parameters.
    const std::array<std::pair<StmtHandle*, const char*>, 5> statements = {{
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)"},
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
    return std::nullopt;
  }

  // The file must hold our one table, or nothing at all yet (a first start).
  static std::optional<OpenProblem> checkSchema(sqlite3* db) {
    int rc = SQLITE_OK;
    StmtHandle info = prepare(db, "PRAGMA table_info(entries)", 0, rc);
    if (rc != SQLITE_OK) return sqlProblem(rc, db);
    int columns = 0;
    bool shaped = true;
    {
      StmtRun run(info.get());
      while ((rc = run.step()) == SQLITE_ROW) {
        ++columns;
        const std::string_view name = run.text(1);
        const std::string_view type = run.text(2);
        const bool primary = run.text(5) != "0";
        shaped = shaped && type == "TEXT" &&
                 ((name == "key" && primary) || (name == "value" && !primary));
      }
      if (rc != SQLITE_DONE) return sqlProblem(rc, db);
    }
    if (columns == 2 && shaped) return std::nullopt;
    if (columns > 0) return OpenProblem{Trouble::Damaged, "unexpected shape of the entries table"};

    std::string objects;
    if ((rc = queryFirst(db, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) {
      return sqlProblem(rc, db);
    }
    if (objects != "0") return OpenProblem{Trouble::Damaged, "not a save of this game"};
    if ((rc = queryFirst(db, kCreateTable)) != SQLITE_OK) return sqlProblem(rc, db);
    return std::nullopt;
  }

  static std::optional<OpenProblem> readAll(sqlite3* db, StoreValues& values) {
    int rc = SQLITE_OK;
    StmtHandle select = prepare(db, "SELECT key, value FROM entries", 0, rc);
    if (rc != SQLITE_OK) return sqlProblem(rc, db);
    StmtRun run(select.get());
    while ((rc = run.step()) == SQLITE_ROW) {
      if (run.isNull(0) || run.isNull(1))
        return OpenProblem{Trouble::Damaged, "an entry is incomplete"};
      std::string key(run.text(0));
      Value value = Value::parse(run.text(1), nullptr, /*allow_exceptions=*/false);
      if (value.is_discarded()) {
        return OpenProblem{Trouble::Damaged,
                           "the value of " + jsonQuoted(key) + " is not valid JSON"};
      }
      values.insert_or_assign(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) return sqlProblem(rc, db);
    return std::nullopt;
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
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    erase_.reset();
    db_.reset();
  }

  void report(const std::string& what) const {
    std::cerr << "store " << jsonQuoted(name_) << " (" << file_.string() << ") " << what << '\n';
  }

  std::string name_;
  fs::path file_;
  SqliteSync sync_;
  // Declared before the statements so it closes after them.
  DbHandle db_;
  StmtHandle begin_;
  StmtHandle commit_;
  StmtHandle rollback_;
  StmtHandle upsert_;
  StmtHandle erase_;
};

}  // namespace

fs::path sqliteStoreFile(const fs::path& dataDir, std::string_view name) {
  return dataDir / (storeFileStem(name) + ".sqlite");
}

StoreBackendFactory sqliteBackendFactory(fs::path dataDir, SqliteSync sync) {
  return [dataDir = std::move(dataDir),
          sync](const std::string& name) -> std::unique_ptr<StoreBackend> {
    return std::make_unique<SqliteBackend>(name, sqliteStoreFile(dataDir, name), sync);
  };
}

}  // namespace engine
