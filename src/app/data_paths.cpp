/*
 * Fills one DataPaths from the first source that qualifies and keeps it in a function-local
 * static, so later changes to the environment don't reach callers of dataPaths(). A folder named
 * by the environment is taken as given, while one found beside the binary must hold both art and
 * sounds.
 */
#include "app/data_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

namespace {

namespace fs = std::filesystem;

DataPaths installedAt(const fs::path& root) {
  return {(root / "art").string(), (root / "sounds").string(), root.string(),
          (root / "fonts").string(), root.string()};
}

// An installed game's folder holds its art; a stray folder of that name does not count.
bool looksInstalled(const fs::path& root) {
  std::error_code ignored;
  return fs::is_directory(root / "art", ignored) && fs::is_directory(root / "sounds", ignored);
}

fs::path ownFolder() {
  std::error_code failed;
  // With an error code instead of an exception, an unreadable link gives an empty path and the
  // search moves on.
  const fs::path self = fs::read_symlink("/proc/self/exe", failed);
  return failed ? fs::path() : self.parent_path();
}

}  // namespace

DataPaths findDataPaths() {
  if (const char* dir = std::getenv("POMVALE_DATA_DIR"); dir && *dir) return installedAt(dir);
  if (const fs::path bin = ownFolder(); !bin.empty()) {
    // A binary at /opt/x/bin/pomvale gives /opt/x/share/pomvale.
    const fs::path share = bin.parent_path() / "share" / "pomvale";
    if (looksInstalled(share)) return installedAt(share.lexically_normal());
  }
  return {POMVALE_ART_DIR, POMVALE_SOUNDS_DIR, POMVALE_FILES_DIR, POMVALE_SYSTEM_FONT_DIR, ""};
}

const DataPaths& dataPaths() {
  static const DataPaths paths = findDataPaths();
  return paths;
}

}  // namespace app
