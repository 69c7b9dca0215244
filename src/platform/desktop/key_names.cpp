/*
 * Turns an SDL key code and its modifier bits into the name a web page would see. Named keys come
 * from a fixed table, then function keys, then characters, whose case is worked out from Shift and
 * Caps Lock. Characters beyond ASCII go through the UTF-8 encoder, and whatever is left becomes
 * "Unidentified".
 */
#include "platform/desktop/key_names.h"

#include <SDL2/SDL.h>

namespace platform {

// The lead byte tells the length and each later byte carries six bits: 0xE9 gives 0xC0|3 and
// 0x80|0x29, so C3 A9. From 0x110000 up the result is empty.
std::string encodeUtf8(std::uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x110000) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string keyName(std::int32_t key, std::uint16_t mod) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "Enter";
    case SDLK_BACKSPACE:
      return "Backspace";
    case SDLK_DELETE:
      return "Delete";
    case SDLK_TAB:
      return "Tab";
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_LEFT:
      return "ArrowLeft";
    case SDLK_RIGHT:
      return "ArrowRight";
    case SDLK_UP:
      return "ArrowUp";
    case SDLK_DOWN:
      return "ArrowDown";
    case SDLK_HOME:
      return "Home";
    case SDLK_END:
      return "End";
    case SDLK_PAGEUP:
      return "PageUp";
    case SDLK_PAGEDOWN:
      return "PageDown";
    case SDLK_INSERT:
      return "Insert";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return "Shift";
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return "Control";
    case SDLK_LALT:
    case SDLK_RALT:
      return "Alt";
    case SDLK_LGUI:
    case SDLK_RGUI:
      return "Meta";
    case SDLK_CAPSLOCK:
      return "CapsLock";
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(key - SDLK_F1 + 1);
  // Printable keys: SDL's key codes are the characters the layout puts on them.
  if (key >= 0x20 && key < 0x7F) {
    char c = static_cast<char>(key);
    // Shift and Caps Lock cancel out: with both on, a letter stays lower-case.
    const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, c);
  }
  // The scancode bit marks keys that have no character, so they must not be encoded as one.
  if (key >= 0xA0 && !(key & SDLK_SCANCODE_MASK)) {
    std::uint32_t cp = static_cast<std::uint32_t>(key);
    const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    // Latin-1 lower-case letters (é, à, ç...) and their capitals.
    if (upper && cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 0x20;
    return encodeUtf8(cp);
  }
  return "Unidentified";
}

}  // namespace platform
