#pragma once

#include <filesystem>
#include <string_view>

#include "engine/store/store_backend.h"

namespace engine {

// How hard a commit waits for the disk. Normal survives a crash of the game at any
// instant (the last flushes may be lost on a power cut, never torn); Full also waits for
// the disk after every flush, which costs a sync per flush.
enum class SqliteSync { Normal, Full };

// Desktop saves: one SQLite file per store in dataDir (created when missing).
StoreBackendFactory sqliteBackendFactory(std::filesystem::path dataDir,
                                         SqliteSync sync = SqliteSync::Normal);

// The file that holds a store: its name made safe by storeFileStem(), plus ".sqlite".
std::filesystem::path sqliteStoreFile(const std::filesystem::path& dataDir, std::string_view name);

}  // namespace engine
