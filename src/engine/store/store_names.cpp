#include "engine/store/store_names.h"

#include <cstdint>

namespace engine {

namespace {

bool keptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// File systems stop at 255 bytes per name; this leaves room for ".sqlite" and for the
// ".damaged-<date>-wal" a broken save gets when it is set aside.
constexpr std::size_t kMaxStemLength = 200;
constexpr std::size_t kShortenedPrefix = 180;

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string storeFileStem(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string stem;
  stem.reserve(name.size());
  for (unsigned char c : name) {
    if (keptAsIs(c)) {
      stem += static_cast<char>(c);
    } else {
      stem += '%';
      stem += kHex[c >> 4];
      stem += kHex[c & 0xF];
    }
  }
  if (stem.size() <= kMaxStemLength) return stem;

  // Cut on a whole character so the prefix never ends in half an escape.
  std::size_t cut = kShortenedPrefix;
  if (stem[cut - 1] == '%') cut -= 1;
  if (stem[cut - 2] == '%') cut -= 2;
  stem.resize(cut);
  // '~' never appears in an escaped name, so a shortened stem cannot equal a plain one.
  stem += '~';
  std::uint64_t hash = fnv1a(name);
  for (int shift = 60; shift >= 0; shift -= 4) stem += kHex[(hash >> shift) & 0xF];
  return stem;
}

}  // namespace engine
