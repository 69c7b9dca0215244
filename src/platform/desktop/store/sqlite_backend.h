#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "engine/store/store_backend.h"

namespace platform {

// How hard a commit waits for the disk. Normal survives a crash of the game at any
// instant (the last flushes may be lost on a power cut, never torn); Full also waits for
// the disk after every flush, which costs a sync per flush.
enum class SqliteSync { Normal, Full };

struct SqliteOptions {
  SqliteSync sync = SqliteSync::Normal;
  // A flush only appends pages to the store's journal; once it has grown by this many
  // pages they are copied back into the save file away from the game's frame loop (the
  // copy waits for the disk, a flush never does). Smaller keeps the journal short, larger
  // syncs the disk less often.
  int checkpointAfterPages = 1000;
  // Once a copy finds the journal this long, the copying thread starts it over from its
  // first page (and cuts the file back), so it stays within a few megabytes however long
  // the game runs. Should flushes come so fast that the copies fall behind (a headless run)
  // and the journal reach half as long again, a flush waits for the next copy.
  int restartJournalAtPages = 1000;
  // For whoever follows that copying (the store benchmark, tests): `checkpointAsked` runs
  // inside the flush that asks for a copy, and `checkpointDone` once for each ask, on the
  // copying thread, once the copy that answers it has run. Both must be quick and must not
  // touch the store.
  std::function<void()> checkpointAsked;
  std::function<void()> checkpointDone;
};

// Desktop saves: one SQLite file per store in dataDir (created when missing).
engine::StoreBackendFactory sqliteBackendFactory(std::filesystem::path dataDir,
                                                 SqliteOptions options = {});

// The file that holds a store: its name made safe by storeFileStem(), plus ".sqlite".
std::filesystem::path sqliteStoreFile(const std::filesystem::path& dataDir, std::string_view name);

}  // namespace platform
