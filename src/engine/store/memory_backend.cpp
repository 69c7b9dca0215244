/*
 * Implements a store backend over a shared map of serialized text. load parses the text kept under
 * the backend's name, and write applies a batch of changes to a copy before replacing the saved
 * keys. Backends from one factory share the storage, so what one writes a later one can load.
 */
#include "engine/store/memory_backend.h"

#include <iostream>
#include <utility>

namespace engine {

namespace {

class MemoryBackend final : public StoreBackend {
 public:
  MemoryBackend(std::string name, std::shared_ptr<MemoryStorage> storage)
      : name_(std::move(name)), storage_(std::move(storage)) {}

  StoreValues load() override {
    StoreValues values;
    auto found = storage_->stores.find(name_);
    if (found == storage_->stores.end()) return values;
    for (const auto& [key, text] : found->second) {
      Value value = parseStoreValue(text);
      // An unreadable entry costs only itself; its text stays in storage until a write replaces or
      // removes it.
      if (value.is_discarded()) {
        std::cerr << "store " << Value(name_).dump() << ": key " << Value(key).dump()
                  << " is not readable, left out\n";
        continue;
      }
      values.emplace(key, std::move(value));
    }
    return values;
  }

  bool write(const std::vector<StoreChange>& changes) override {
    if (storage_->failWrites) {
      std::cerr << "store " << Value(name_).dump()
                << ": not saved (memory storage refuses writes)\n";
      return false;
    }
    // Built aside and swapped in, so a failure halfway leaves the old state whole.
    MemoryStorage::SavedKeys next = storage_->stores[name_];
    for (const StoreChange& change : changes) {
      // With a=1 and b=2 saved, the changes a=3 and b=null leave only a=3. A null for an unsaved
      // key does nothing.
      if (change.value) {
        next.insert_or_assign(std::string(change.key), serializeStoreValue(*change.value));
      } else if (auto it = next.find(change.key); it != next.end()) {
        next.erase(it);
      }
    }
    storage_->stores[name_].swap(next);
    return true;
  }

 private:
  std::string name_;
  std::shared_ptr<MemoryStorage> storage_;
};

}  // namespace

StoreBackendFactory memoryBackendFactory(std::shared_ptr<MemoryStorage> storage) {
  return [storage = std::move(storage)](const std::string& name) -> std::unique_ptr<StoreBackend> {
    return std::make_unique<MemoryBackend>(name, storage);
  };
}

}  // namespace engine
