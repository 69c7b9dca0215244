#pragma once

#include <string>

#include "engine/store/store_backend.h"

namespace platform::web {

// Browser saves: each named store is one localStorage item, `prefix` + name,
// holding a JSON object of its keys and values (the same keys and values as a
// desktop save). One item per store makes a flush a single setItem, so a tab
// closed at any instant leaves either the previous or the new save. No other
// item of the origin is read or written, but for the copy a damaged save
// leaves beside its own (`prefix` + name + ".damaged-<date>") when it fits.
engine::StoreBackendFactory localStorageBackendFactory(std::string prefix = "pomvale:");

}  // namespace platform::web
