#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include "engine/display/stage.h"
#include "platform/web/web_canvas.h"

namespace platform::web {

namespace {

enum PointerType { kDown, kMove, kUp };

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDown
                   : type == EMSCRIPTEN_EVENT_MOUSEUP ? kUp
                                                      : kMove;
  return static_cast<WebInput*>(user)->pointer(kind, e->clientX, e->clientY) ? EM_TRUE : EM_FALSE;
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
  return static_cast<WebInput*>(user)->key(e->key, static_cast<int>(e->keyCode),
                                           e->ctrlKey || e->metaKey)
             ? EM_TRUE
             : EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
  static_cast<WebInput*>(user)->resized();
  return EM_FALSE;
}

// Keys an input method sends while it composes (KeyboardEvent.keyCode).
constexpr int kComposingKeyCode = 229;

const char* const kDocument = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

}  // namespace

bool typesCharacter(const std::string& key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
  return key.size() == length && lead >= 0x20 && lead != 0x7f;
}

WebInput::WebInput(engine::Stage& stage, WebCanvas& canvas)
    : stage_(stage), canvas_(canvas), selector_(canvas.selector()), entry_(stage, canvas) {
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
  emscripten_set_resize_callback(kWindow, this, EM_FALSE, onResize);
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
  emscripten_set_resize_callback(kWindow, nullptr, EM_FALSE, nullptr);
}

bool WebInput::pointer(int type, double pageX, double pageY) {
  const engine::Point p = canvas_.toWindow({pageX, pageY});
  stage_.pointerMove(p);
  if (type == kDown) stage_.pointerDown(p);
  if (type == kUp) stage_.pointerUp(p);
  if (type == kMove) return false;
  // A press and a release both (re)focus the text entry: the release is the
  // gesture a phone wants before it opens its keyboard.
  entry_.sync();
  return type == kDown && entry_.shown();
}

bool WebInput::key(const char* key, int keyCode, bool ctrlOrMeta) {
  const std::string name(key);
  if (name.empty() || name == "Dead" || name == "Unidentified" || name == "Process") return false;
  if (keyCode == kComposingKeyCode || entry_.composing()) return false;
  // The browser keeps its own shortcuts (reload, copy, paste, developer tools).
  if (ctrlOrMeta) return false;
  // Characters go into the text entry, which hands them on as it changes.
  if (entry_.shown() && typesCharacter(name)) return false;
  const bool typing = stage_.focus() != nullptr;
  stage_.keyDown(name);
  if (typesCharacter(name)) stage_.textInput(name);
  entry_.sync();
  // While a field has the focus, keys are the game's: Backspace must not go
  // back a page, space must not scroll.
  return typing;
}

void WebInput::resized() {
  canvas_.refit();
  entry_.sync();
}

}  // namespace platform::web
