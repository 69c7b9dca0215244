#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/local_store.h"

namespace game {

// How the game reads its saves back: a saved value is believed only within
// what the game itself writes. Anything else (a list longer than the game ever
// makes, an endless text, a number no gauge can hold) is damage, and damage is
// never carried along: the part is dropped, and the cleaned save is written
// back, so a flush never drags a huge value with it.

// The number when `value` is a finite number within [low, high].
std::optional<double> savedNumberWithin(const engine::Value* value, double low, double high);

// Whether `value` is a text of at most `maxCharacters` characters.
bool isSavedTextWithin(const engine::Value* value, std::size_t maxCharacters);

// Removes `key` from the store when it is present but not `usable`; a key
// absent from the save stays absent.
template <typename Usable>
void dropDamagedKey(engine::LocalStore& store, const std::string& key, Usable usable) {
  const engine::Value* saved = store.get(key);
  if (saved && !usable(saved)) store.remove(key);
}

// Removes every key of the store that is not one of `known`: a store belongs
// to one part of the game, and a key it never writes would otherwise go out
// again with every flush of a browser save, which writes the store whole.
void keepOnlyKnownKeys(engine::LocalStore& store, std::initializer_list<std::string_view> known);

}  // namespace game
