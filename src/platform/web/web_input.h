#pragma once

#include <string>

namespace engine {
class Stage;
}

namespace platform::web {

// Feeds the stage from the page: the mouse and the first finger on a touch
// screen as one pointer, keys by their KeyboardEvent.key names, and typed
// characters as text for the focused field. The canvas fills the page from
// its top left corner, so a page position is a stage position. Listens for as
// long as it lives.
class WebInput {
 public:
  WebInput(engine::Stage& stage, std::string canvasSelector);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // What the callbacks do, reachable from them.
  void pointer(int type, double pageX, double pageY);
  bool key(const char* key, bool ctrlOrMeta);

  // The finger that acts as the pointer (-1: none down).
  long touch = -1;

 private:
  engine::Stage& stage_;
  std::string selector_;
};

// True when `key` (a KeyboardEvent.key) types a character: a single code point
// that is not a control character, as opposed to names such as "Enter".
bool typesCharacter(const std::string& key);

}  // namespace platform::web
