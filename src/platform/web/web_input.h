#pragma once

#include <string>

#include "platform/web/text_entry.h"

namespace engine {
class Stage;
}

namespace platform::web {

class WebCanvas;

// Feeds the stage from the page: the mouse and the first finger on a touch
// screen as one pointer, keys by their KeyboardEvent.key names, and text for
// the focused field through the page's text entry (typed, composed, pasted).
// Page positions are mapped to the window through the canvas, which it refits
// when the page changes size. Listens for as long as it lives.
class WebInput {
 public:
  WebInput(engine::Stage& stage, WebCanvas& canvas);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // What the callbacks do, reachable from them.
  // True when the browser's own handling must not follow (a press that gave
  // the page's text entry the focus must not take it away again).
  bool pointer(int type, double pageX, double pageY);
  bool key(const char* key, int keyCode, bool ctrlOrMeta);
  void resized();

  // The finger that acts as the pointer (-1: none down).
  long touch = -1;

 private:
  engine::Stage& stage_;
  WebCanvas& canvas_;
  std::string selector_;
  TextEntry entry_;
};

// True when `key` (a KeyboardEvent.key) types a character: a single code point
// that is not a control character, as opposed to names such as "Enter".
bool typesCharacter(const std::string& key);

}  // namespace platform::web
