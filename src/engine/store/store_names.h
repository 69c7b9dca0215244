#pragma once

#include <string>
#include <string_view>

namespace engine {

// Turns a store name into a file name stem that stays inside the data folder whatever
// the name holds: letters, digits, '_' and '-' are kept, every other byte becomes %XX.
// Different names always give different stems. Very long names are shortened and end
// with '~' and a hash of the whole name, so the file system never refuses them.
std::string storeFileStem(std::string_view name);

}  // namespace engine
