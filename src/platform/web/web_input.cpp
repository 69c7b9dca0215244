#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include "engine/display/stage.h"

namespace platform::web {

namespace {

enum PointerType { kDown, kMove, kUp };

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDown
                   : type == EMSCRIPTEN_EVENT_MOUSEUP ? kUp
                                                      : kMove;
  static_cast<WebInput*>(user)->pointer(kind, e->clientX, e->clientY);
  return EM_FALSE;
}

// Only the first finger down drives the pointer, until it lifts. Handled
// touches are not turned into mouse events by the browser as well.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto& input = *static_cast<WebInput*>(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (input.touch != -1) continue;
      input.touch = t.identifier;
      input.pointer(kDown, t.clientX, t.clientY);
    } else if (t.identifier == input.touch) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        input.pointer(kMove, t.clientX, t.clientY);
      } else {
        input.touch = -1;
        input.pointer(kUp, t.clientX, t.clientY);
      }
    }
  }
  return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
  return static_cast<WebInput*>(user)->key(e->key, e->ctrlKey || e->metaKey) ? EM_TRUE : EM_FALSE;
}

const char* const kDocument = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

}  // namespace

bool typesCharacter(const std::string& key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
  return key.size() == length && lead >= 0x20 && lead != 0x7f;
}

WebInput::WebInput(engine::Stage& stage, std::string canvasSelector)
    : stage_(stage), selector_(std::move(canvasSelector)) {
  // Presses start on the canvas; moves and releases are heard page-wide so a
  // drag that leaves the canvas still ends.
  emscripten_set_mousedown_callback(selector_.c_str(), this, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(kDocument, this, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(kDocument, this, EM_TRUE, onMouse);
  emscripten_set_touchstart_callback(selector_.c_str(), this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(selector_.c_str(), this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(selector_.c_str(), this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(selector_.c_str(), this, EM_TRUE, onTouch);
  emscripten_set_keydown_callback(kWindow, this, EM_TRUE, onKey);
}

WebInput::~WebInput() {
  emscripten_set_mousedown_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(kDocument, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(kDocument, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchstart_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(kWindow, nullptr, EM_TRUE, nullptr);
}

void WebInput::pointer(int type, double pageX, double pageY) {
  const engine::Point p{pageX, pageY};
  stage_.pointerMove(p);
  if (type == kDown) stage_.pointerDown(p);
  if (type == kUp) stage_.pointerUp(p);
}

bool WebInput::key(const char* key, bool ctrlOrMeta) {
  const std::string name(key);
  if (name.empty() || name == "Dead" || name == "Unidentified") return false;
  // The browser keeps its own shortcuts (reload, copy, developer tools).
  if (ctrlOrMeta) return false;
  const bool typing = stage_.focus() != nullptr;
  stage_.keyDown(name);
  if (typesCharacter(name)) stage_.textInput(name);
  // While a field has the focus, keys are the game's: Backspace must not go
  // back a page, space must not scroll.
  return typing;
}

}  // namespace platform::web
