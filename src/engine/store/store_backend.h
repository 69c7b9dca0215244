#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// What the game keeps between sessions: records, lists, texts, numbers, truths or null.
using Value = nlohmann::json;

using StoreValues = std::map<std::string, Value, std::less<>>;

// One key touched since the last flush. The pointers live only for the duration of a
// write() call; a backend that needs them longer makes its own copy.
struct StoreChange {
  std::string_view key;
  const Value* value = nullptr;  // nullptr: the key was removed
};

// Where one named store lives between sessions: an SQLite file on desktop, the browser's
// localStorage on the web, plain memory in tests. Kept deliberately small so a new
// platform only has to read everything once and write a batch atomically.
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;

  // Everything saved so far. A damaged save is set aside and reported by the backend,
  // which then answers as on a first start. A good save it cannot use now (a full disk, a
  // file it may not read or write) is left exactly as it is: the backend says so once and
  // answers what it could read, if anything. It never throws.
  virtual StoreValues load() = 0;

  // Applies all changes or none of them. Returns false when nothing was written, after
  // reporting why on stderr (once for a trouble that lasts); it never throws.
  virtual bool write(const std::vector<StoreChange>& changes) = 0;
};

using StoreBackendFactory = std::function<std::unique_ptr<StoreBackend>(const std::string& name)>;

// The text a value is saved as. Invalid UTF-8 in a text is replaced rather than refused,
// so one bad string can never block every later save of the store.
std::string serializeStoreValue(const Value& value);

// Values nest no deeper than this: the game's own go three levels deep, and a
// deeper one (a hostile save, say) would exhaust the stack while parsing.
inline constexpr int kMaxValueDepth = 64;
// Whether JSON text nests brackets deeper than `maxDepth` (strings are skipped).
bool nestsDeeperThan(std::string_view text, int maxDepth);
// A saved value read back: discarded when it is not valid JSON or nests deeper
// than kMaxValueDepth.
Value parseStoreValue(std::string_view text);

}  // namespace engine
