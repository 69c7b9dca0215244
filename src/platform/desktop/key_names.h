#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The web's KeyboardEvent.key name for an SDL key code and modifier state:
// "Enter", "Backspace", "ArrowLeft", "a", "A", "é"... ("Unidentified" when
// the key has no name).
std::string keyName(std::int32_t sdlKeycode, std::uint16_t sdlModifiers);

// UTF-8 of one code point.
std::string encodeUtf8(std::uint32_t codePoint);

}  // namespace platform
