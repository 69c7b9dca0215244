#pragma once

// What the SQLite store's tests share: reading and spoiling save files behind the store's
// back, and a game that starts, plays and quits on one data folder.

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/local_store.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "support/temp_dir.h"

namespace engine {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a save file behind the store's back, as a damaged disk or another program would.
inline void tamper(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

inline std::vector<fs::path> filesUnder(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.push_back(entry.path());
  }
  return files;
}

class SqliteStoreTest : public testing::Test {
 protected:
  fs::path dataDir() const { return tmp_.path() / "saves"; }
  fs::path file(const std::string& store = "PomvaleNew11") const {
    return platform::sqliteStoreFile(dataDir(), store);
  }

  LocalStore& restart(const std::string& store = "PomvaleNew11") {
    registry_.reset();
    registry_ = std::make_unique<StoreRegistry>(platform::sqliteBackendFactory(dataDir()));
    return registry_->open(store);
  }
  void quit() { registry_.reset(); }

  // Every file a damaged save left beside the live one (side files included).
  std::vector<fs::path> setAside() const {
    std::vector<fs::path> found;
    for (const fs::path& path : filesUnder(dataDir())) {
      if (path.filename().string().find(".damaged-") != std::string::npos) found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  // Only the set-aside saves themselves.
  std::vector<fs::path> setAsideSaves() const {
    static const std::regex kSaveName(
        R"(PomvaleNew11\.sqlite\.damaged-[0-9]{8}-[0-9]{6}(-[0-9]+)?)");
    std::vector<fs::path> found;
    for (const fs::path& path : setAside()) {
      if (std::regex_match(path.filename().string(), kSaveName)) found.push_back(path);
    }
    return found;
  }

  test::TempDir tmp_;
  std::unique_ptr<StoreRegistry> registry_;
};

}  // namespace engine
