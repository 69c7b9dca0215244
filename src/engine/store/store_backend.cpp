#include "engine/store/store_backend.h"

namespace engine {

std::string serializeStoreValue(const Value& value) {
  // A discarded value (a failed lenient parse) would print as text no parser accepts and
  // get the whole save set aside at the next start; it is saved as null instead.
  if (value.is_discarded()) return "null";
  return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

}  // namespace engine
