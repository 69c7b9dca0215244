/*
 * Decides which parts of a loaded save may be used. Two checks turn away missing, mistyped or
 * oversized values, and a third function strips a store of keys outside a given list. The checks
 * change nothing themselves; removing a bad value is left to the caller.
 */
#include "game/SavedValues.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/display/text_field.h"

namespace game {

std::optional<double> savedNumberWithin(const engine::Value* value, double low, double high) {
  if (!value || !value->is_number()) return std::nullopt;
  const double number = value->get<double>();
  if (!std::isfinite(number) || number < low || number > high) return std::nullopt;
  return number;
}

bool isSavedTextWithin(const engine::Value* value, std::size_t maxCharacters) {
  if (!value || !value->is_string()) return false;
  const auto& text = value->get_ref<const engine::Value::string_t&>();
  // No character takes more than four bytes: a longer text is never counted.
  constexpr std::size_t kMaxBytesPerCharacter = 4;
  if (text.size() > maxCharacters * kMaxBytesPerCharacter) return false;
  return engine::utf8::count(text) <= maxCharacters;
}

void keepOnlyKnownKeys(engine::LocalStore& store, std::initializer_list<std::string_view> known) {
  std::vector<std::string> unknown;
  // Keys are collected first and removed afterwards, so the store is not changed while its values
  // are being walked.
  for (const auto& [key, value] : store.values()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) unknown.push_back(key);
  }
  for (const std::string& key : unknown) store.remove(key);
}

}  // namespace game
