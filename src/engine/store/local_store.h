#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/store_backend.h"

namespace engine {

// One named save of the game (progress, settings, the chosen animals...). Reads and
// writes only touch memory; flush() puts every change on disk at once, so a save is always
// a state the game really was in.
class LocalStore {
 public:
  // Loads what the backend holds; a missing backend gives a store that only lives in memory.
  LocalStore(std::string name, std::unique_ptr<StoreBackend> backend);
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  const std::string& name() const { return name_; }

  // nullptr when the key is absent. Valid until the key is next set or removed.
  const Value* get(std::string_view key) const;
  bool has(std::string_view key) const;

  void set(const std::string& key, Value value);
  void remove(const std::string& key);

  // Writes every key changed since the last successful flush in one transaction. On
  // failure (reported on stderr) nothing is lost: memory keeps the values and the same
  // keys go out with the next flush. Never throws.
  bool flush();
  bool hasUnflushedChanges() const { return !dirty_.empty(); }

  // Current values, flushed or not.
  const StoreValues& values() const { return values_; }

 private:
  std::string name_;
  std::unique_ptr<StoreBackend> backend_;
  StoreValues values_;
  std::set<std::string, std::less<>> dirty_;
};

// Opens each store once and keeps it open for the rest of the game.
class StoreRegistry {
 public:
  using Stores = std::map<std::string, std::unique_ptr<LocalStore>, std::less<>>;

  explicit StoreRegistry(StoreBackendFactory factory);
  StoreRegistry(const StoreRegistry&) = delete;
  StoreRegistry& operator=(const StoreRegistry&) = delete;

  // The same store object on every call with the same name.
  LocalStore& open(const std::string& name);

  // Every open store, in name order.
  const Stores& stores() const { return stores_; }

  // Flushes every open store; true when all of them were saved.
  bool flushAll();

 private:
  StoreBackendFactory factory_;
  Stores stores_;
};

}  // namespace engine
