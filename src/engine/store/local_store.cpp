/*
 * Keeps key-value stores in memory and saves them through a backend in batches. The constructor
 * fills values_ from the backend; set and remove then change values_ and note the key in dirty_,
 * and flush hands the current state of those keys to the backend. StoreRegistry creates a store on
 * first open and flushes all open ones together.
 */
#include "engine/store/local_store.h"

#include <exception>
#include <iostream>
#include <utility>
#include <vector>

namespace engine {

namespace {

void reportFlushProblem(const std::string& store, const char* what) {
  // Invalid UTF-8 is replaced because dump would otherwise throw, even from inside flush's catch
  // handlers.
  std::cerr << "store " << Value(store).dump(-1, ' ', false, Value::error_handler_t::replace)
            << " not saved, kept for the next flush: " << what << '\n';
}

}  // namespace

LocalStore::LocalStore(std::string name, std::unique_ptr<StoreBackend> backend)
    : name_(std::move(name)), backend_(std::move(backend)) {
  if (backend_) values_ = backend_->load();
}

const Value* LocalStore::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool LocalStore::has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void LocalStore::set(const std::string& key, Value value) {
  values_.insert_or_assign(key, std::move(value));
  dirty_.insert(key);
}

void LocalStore::remove(const std::string& key) {
  // A key missing from memory is either not on disk or already waiting to be removed.
  if (values_.erase(key) > 0) dirty_.insert(key);
}

bool LocalStore::flush() {
  if (dirty_.empty()) return true;
  if (!backend_) {
    reportFlushProblem(name_, "this store has no place to be saved");
    return false;
  }
  try {
    std::vector<StoreChange> changes;
    changes.reserve(dirty_.size());
    for (const std::string& key : dirty_) {
      auto it = values_.find(key);
      // A key set to 1, then 2, then removed goes out as one change with a null value, meaning
      // erase. The pointers lead into values_, which must stay unchanged until write returns.
      changes.push_back({key, it == values_.end() ? nullptr : &it->second});
    }
    if (!backend_->write(changes)) return false;
    dirty_.clear();
    return true;
  } catch (const std::exception& e) {
    reportFlushProblem(name_, e.what());
  } catch (...) {
    reportFlushProblem(name_, "unknown error");
  }
  return false;
}

StoreRegistry::StoreRegistry(StoreBackendFactory factory) : factory_(std::move(factory)) {}

LocalStore& StoreRegistry::open(const std::string& name) {
  auto it = stores_.find(name);
  if (it == stores_.end()) {
    auto store = std::make_unique<LocalStore>(name, factory_ ? factory_(name) : nullptr);
    it = stores_.emplace(name, std::move(store)).first;
  }
  return *it->second;
}

bool StoreRegistry::flushAll() {
  bool allSaved = true;
  // flush() stands left of &&, so a failed store doesn't stop later ones from being flushed.
  for (auto& [name, store] : stores_) allSaved = store->flush() && allSaved;
  return allSaved;
}

}  // namespace engine
