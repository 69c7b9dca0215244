#include "platform/web/web_store.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <utility>

extern "C" {
char* pomvale_storage_get(const char* key);
int pomvale_storage_set(const char* key, const char* value);
void pomvale_storage_remove(const char* key);
}

namespace platform::web {

namespace {

struct FreeString {
  void operator()(char* text) const noexcept { std::free(text); }
};

std::string dateStamp() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::gmtime(&now));
  return text;
}

class LocalStorageBackend : public engine::StoreBackend {
 public:
  explicit LocalStorageBackend(std::string key) : key_(std::move(key)) {}

  engine::StoreValues load() override {
    saved_ = engine::Value::object();
    std::unique_ptr<char, FreeString> text(pomvale_storage_get(key_.c_str()));
    if (!text) return {};
    // The save is one record of the store's keys: one level above the values.
    engine::Value doc = engine::nestsDeeperThan(text.get(), engine::kMaxValueDepth + 1)
                            ? engine::Value(engine::Value::value_t::discarded)
                            : engine::Value::parse(text.get(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
      setAside(text.get());
      return {};
    }
    saved_ = std::move(doc);
    engine::StoreValues values;
    for (const auto& [key, value] : saved_.items()) values.emplace(key, value);
    return values;
  }

  bool write(const std::vector<engine::StoreChange>& changes) override {
    engine::Value next = saved_;
    for (const auto& change : changes) {
      const std::string key(change.key);
      if (change.value) {
        // Saved as the text a desktop save holds, so a stray invalid UTF-8 byte
        // is replaced the same way there and here.
        next[key] = engine::Value::parse(engine::serializeStoreValue(*change.value), nullptr,
                                         /*allow_exceptions=*/false);
      } else {
        next.erase(key);
      }
    }
    const std::string text = next.dump(-1, ' ', false, engine::Value::error_handler_t::replace);
    if (!pomvale_storage_set(key_.c_str(), text.c_str())) {
      std::cerr << "pomvale: the save '" << key_ << "' could not be written\n";
      return false;
    }
    saved_ = std::move(next);
    return true;
  }

 private:
  // Keeps a damaged save beside the store's item for whoever wants to look at
  // it; the game starts afresh either way. The copy needs room of its own: on
  // an origin whose storage is full the damaged item goes first to make that
  // room, and a copy that still does not fit is dropped. The console says
  // which of the two happened.
  void setAside(const char* text) {
    const std::string aside = key_ + ".damaged-" + dateStamp();
    bool kept = pomvale_storage_set(aside.c_str(), text) != 0;
    pomvale_storage_remove(key_.c_str());
    if (!kept) kept = pomvale_storage_set(aside.c_str(), text) != 0;
    if (kept) {
      std::cerr << "pomvale: the save '" << key_ << "' is damaged; moved aside as '" << aside
                << "', starting afresh\n";
    } else {
      std::cerr << "pomvale: the save '" << key_
                << "' is damaged and the browser's storage has no room for a copy; dropped, "
                   "starting afresh\n";
    }
  }

  std::string key_;
  engine::Value saved_ = engine::Value::object();
};

}  // namespace

engine::StoreBackendFactory localStorageBackendFactory(std::string prefix) {
  return [prefix = std::move(prefix)](const std::string& name) {
    return std::make_unique<LocalStorageBackend>(prefix + name);
  };
}

}  // namespace platform::web
