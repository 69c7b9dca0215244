#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/store/store_backend.h"

namespace engine {

// A stand-in for the disk in tests. It outlives the registries that write to it, so a test
// can "restart the game" with a fresh registry and see exactly what was flushed, stored as
// the same text a real save holds.
class MemoryStorage {
 public:
  using SavedKeys = std::map<std::string, std::string, std::less<>>;

  // Store name -> key -> saved text.
  std::map<std::string, SavedKeys, std::less<>> stores;

  // While set, every write fails as it would on a full disk.
  bool failWrites = false;
};

StoreBackendFactory memoryBackendFactory(std::shared_ptr<MemoryStorage> storage);

}  // namespace engine
