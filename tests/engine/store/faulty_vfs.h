#pragma once

// SQLite's own file layer with the faults of a player's computer switched on and off by a
// test: a disk that fills up, a disk that fails to read, a save the system will not open.
// While it exists it is SQLite's default layer; switched off it only passes calls through.

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace test {

class FaultyVfs {
 public:
  // Returned by every write to any of a save's files while set (SQLITE_FULL: the disk is full).
  std::atomic<int> writeError{SQLITE_OK};
  // Returned by every read of a save file while set.
  std::atomic<int> readError{SQLITE_OK};
  // Returned when a save file is opened for writing / for reading only.
  std::atomic<int> openWritableError{SQLITE_OK};
  std::atomic<int> openReadOnlyError{SQLITE_OK};
  // Opens a save asked for writing for reading only, as the system does with a file the
  // player may only read.
  std::atomic<bool> writableOpensReadOnly{false};
  // Writes refused so far.
  std::atomic<int> refusedWrites{0};
  // Called before every write to a save file itself (not its journal), on the thread that
  // writes; set it before the store opens.
  std::function<void()> onSaveWrite;

  FaultyVfs() {
    if (active_) throw std::logic_error("one FaultyVfs at a time");
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "pomvale-faulty";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &FaultyVfs::open;
    active_ = this;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;
  // Every connection opened through it must be closed first.
  ~FaultyVfs() {
    sqlite3_vfs_unregister(&vfs_);
    active_ = nullptr;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool save;
  };

  static sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* outFlags) {
    FaultyVfs& self = *active_;
    auto* faulty = reinterpret_cast<File*>(file);
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    faulty->save = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->pMethods = nullptr;
    if (faulty->save) {
      const bool writable = (flags & SQLITE_OPEN_READWRITE) != 0;
      const int refused = writable ? self.openWritableError.load() : self.openReadOnlyError.load();
      if (refused != SQLITE_OK) return refused;
      if (writable && self.writableOpensReadOnly) {
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
      }
    }
    const int rc = self.real_->xOpen(self.real_, name, faulty->real, flags, outFlags);
    file->pMethods = faulty->real->pMethods ? &kMethods : nullptr;
    return rc;
  }

  static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (reinterpret_cast<File*>(file)->save && active_->onSaveWrite) active_->onSaveWrite();
    if (const int refused = active_->writeError.load(); refused != SQLITE_OK) {
      ++active_->refusedWrites;
      return refused;
    }
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
  }

  static int read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    const int refused = active_->readError.load();
    if (refused != SQLITE_OK && reinterpret_cast<File*>(file)->save) return refused;
    return realOf(file)->pMethods->xRead(realOf(file), data, amount, offset);
  }

  // Everything else goes straight to the real file.
  static constexpr sqlite3_io_methods kMethods = {
      3,
      [](sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); },
      read,
      write,
      [](sqlite3_file* f, sqlite3_int64 size) {
        return realOf(f)->pMethods->xTruncate(realOf(f), size);
      },
      [](sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* size) {
        return realOf(f)->pMethods->xFileSize(realOf(f), size);
      },
      [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); },
      [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); },
      [](sqlite3_file* f, int* out) {
        return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
      },
      [](sqlite3_file* f, int op, void* arg) {
        return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
      },
      [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
      [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
      [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
      },
      [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); },
      [](sqlite3_file* f, int remove) { return realOf(f)->pMethods->xShmUnmap(realOf(f), remove); },
      [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
      },
      [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
      },
  };

  static inline FaultyVfs* active_ = nullptr;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
};

}  // namespace test
