/*
 * Compares the text that serializeStoreValue gives with the JSON library's own dump, over values
 * picked for their edge cases: integer limits, awkward doubles, escapes, malformed UTF-8, nesting
 * and binary. A second test takes values that have no JSON form and checks that their text can
 * still be parsed. Everything happens in memory, with no store or file opened.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/store_backend.h"

namespace engine {
namespace {

// The store writes values with its own quick serialiser; whatever it writes must be exactly
// the library's compact text, so that saves written before and after read back the same.
TEST(StoreValueText, IsTheLibrarysCompactText) {
  // The key goes in through operator[], so quotes, a newline or malformed bytes are tried in a key
  // as well as in a value.
  const auto object = [](std::string key, Value value) {
    Value record = Value::object();
    record[key] = std::move(value);
    return record;
  };
  const std::vector<Value> values = {
      nullptr,
      true,
      false,
      0,
      -42,
      108000,
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::int64_t>::max(),
      std::numeric_limits<std::uint64_t>::max(),
      0.0,
      -0.0,
      0.1,
      2.0,
      0.0125,
      812.5,
      1e-7,
      1e21,
      -1.0e-300,
      5e-324,
      1.7976931348623157e308,
      "",
      "attente",
      "Lulu l’éléphante",
      "J’ai envie d’une pomme ! 🍎",
      "exactement huit",
      "guillemets \" et barre \\ et\nretour\ttab\b\f\r",
      std::string("nul\0au milieu", 13),
      "\x01\x1f\x7f",
      // Not UTF-8: lone continuation, cut sequence, overlong, surrogate, past U+10FFFF.
      "a\x80z",
      "\xC3",
      "\xE2\x80",
      "\xC0\xAF",
      "\xE0\x80\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xFF\xFE",
      "huit oct\xE9ts",
      Value::array(),
      Value::object(),
      {1, "deux", 3.5, nullptr, {{"x", 1}}},
      {{"nom", "Pomme"}, {"besoins", {{"faim", 12}, {"soif", 0.25}}}, {"amis", {"Lulu", "Bébé"}}},
      object("clé \"bizarre\"\n", 1),
      object("\xC3(", "clé abîmée"),
      Value::binary({1, 2, 3}, 7),
  };
  for (const Value& value : values) {
    // An indent of -1 asks for compact text, false leaves non-ASCII characters unescaped, and
    // replace puts U+FFFD for malformed bytes where the default handler would throw.
    const std::string expected = value.dump(-1, ' ', false, Value::error_handler_t::replace);
    EXPECT_EQ(serializeStoreValue(value), expected) << expected;
  }
}

TEST(StoreValueText, NeverWritesWhatNoParserReads) {
  // With exceptions off, a failed parse returns a discarded value, which the library's dump would
  // write as text that is not JSON.
  Value discarded = Value::parse("{", nullptr, /*allow_exceptions=*/false);
  ASSERT_TRUE(discarded.is_discarded());
  Value list = {1, 2};
  list[1] = discarded;
  for (const Value& value : {discarded, list, Value(std::nan("")), Value(INFINITY)}) {
    const std::string text = serializeStoreValue(value);
    EXPECT_FALSE(Value::parse(text, nullptr, /*allow_exceptions=*/false).is_discarded()) << text;
  }
  EXPECT_EQ(serializeStoreValue(list), "[1,null]");
}

}  // namespace
}  // namespace engine
