#include "engine/store/store_backend.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

namespace {

// A whole UTF-8 sequence starting at text[i] (the well-formed ones of Unicode's table 3-7:
// no overlong forms, no surrogates, nothing past U+10FFFF); its length, or 0.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t at) {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
  };
  auto inRange = [](unsigned c, unsigned low, unsigned high) { return c >= low && c <= high; };
  const unsigned lead = byte(i);
  if (inRange(lead, 0xC2, 0xDF)) return inRange(byte(i + 1), 0x80, 0xBF) ? 2 : 0;
  if (inRange(lead, 0xE0, 0xEF)) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;
    return inRange(byte(i + 1), low, high) && inRange(byte(i + 2), 0x80, 0xBF) ? 3 : 0;
  }
  if (inRange(lead, 0xF0, 0xF4)) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
    return inRange(byte(i + 1), low, high) && inRange(byte(i + 2), 0x80, 0xBF) &&
                   inRange(byte(i + 3), 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

// Texts that go out exactly as they are: well-formed UTF-8 with nothing to escape. Nearly
// every text of a save is one (names, animations, French messages with accents).
bool plainText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Eight bytes at a time while they are plain ASCII: no control byte, quote, backslash
    // or byte of a longer sequence among them.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    auto hasZeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    if (i + 8 <= text.size()) {
      std::uint64_t chunk = 0;
      std::memcpy(&chunk, text.data() + i, 8);
      if (((chunk & kHighs) | ((chunk - 0x20 * kOnes) & ~chunk & kHighs) |
           hasZeroByte(chunk ^ ('"' * kOnes)) | hasZeroByte(chunk ^ ('\\' * kOnes))) == 0) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == '"' || c == '\\') return false;
      ++i;
    } else {
      const std::size_t length = utf8SequenceAt(text, i);
      if (length == 0) return false;
      i += length;
    }
  }
  return true;
}

void appendText(std::string& out, std::string_view text) {
  if (plainText(text)) {
    out += '"';
    out += text;
    out += '"';
  } else {
    // Escapes and invalid bytes are rare: the library's own rules handle them.
    out += Value(std::string(text)).dump(-1, ' ', false, Value::error_handler_t::replace);
  }
}

template <typename Number>
void appendNumber(std::string& out, Number number) {
  std::array<char, 64> digits{};
  char* end = nullptr;
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(number)) {
      out += "null";
      return;
    }
    // The shortest text that reads back as the same double, as the library writes it.
    end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), number);
  } else {
    end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  }
  out.append(digits.data(), end);
}

// The same text as the library's compact dump, written straight into one string: a flush
// serialises the whole list of the animals' needs, and the library spends most of that time
// decoding every byte of every text one at a time.
void appendValue(std::string& out, const Value& value) {
  switch (value.type()) {
    case Value::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const Value::object_t&>()) {
        if (!first) out += ',';
        first = false;
        appendText(out, key);
        out += ':';
        appendValue(out, member);
      }
      out += '}';
      return;
    }
    case Value::value_t::array: {
      out += '[';
      bool first = true;
      for (const Value& element : value.get_ref<const Value::array_t&>()) {
        if (!first) out += ',';
        first = false;
        appendValue(out, element);
      }
      out += ']';
      return;
    }
    case Value::value_t::string:
      appendText(out, value.get_ref<const Value::string_t&>());
      return;
    case Value::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Value::value_t::number_integer:
      appendNumber(out, value.get<Value::number_integer_t>());
      return;
    case Value::value_t::number_unsigned:
      appendNumber(out, value.get<Value::number_unsigned_t>());
      return;
    case Value::value_t::number_float:
      appendNumber(out, value.get<Value::number_float_t>());
      return;
    case Value::value_t::binary:
      out += value.dump(-1, ' ', false, Value::error_handler_t::replace);
      return;
    case Value::value_t::null:
    // A discarded value (a failed lenient parse) would print as text no parser accepts and
    // get the whole save set aside at the next start; it is saved as null instead.
    case Value::value_t::discarded:
      out += "null";
      return;
  }
}

}  // namespace

std::string serializeStoreValue(const Value& value) {
  std::string text;
  appendValue(text, value);
  return text;
}

bool nestsDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // an escaped character, a quote included
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

Value parseStoreValue(std::string_view text) {
  if (nestsDeeperThan(text, kMaxValueDepth)) return Value(Value::value_t::discarded);
  return Value::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace engine
