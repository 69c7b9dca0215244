#pragma once

#include <string>

namespace engine {
class Stage;
class TextField;
}  // namespace engine

namespace platform::web {

class WebCanvas;

// The page's own text input, laid invisibly over the game's focused editable
// field: on-screen keyboards, input methods and paste type only into such
// inputs. What the player does to it reaches the field as an edit (the
// field's length limit and character rules apply), and the field's text and
// caret are written back, so the input always holds what the game shows.
// With no field focused the input is hidden, which closes the keyboard.
class TextEntry {
 public:
  TextEntry(engine::Stage& stage, const WebCanvas& canvas);
  ~TextEntry();
  TextEntry(const TextEntry&) = delete;
  TextEntry& operator=(const TextEntry&) = delete;

  // Follows the stage's focus: over the focused field with its text and
  // caret, or hidden. Called after every event that may have moved either.
  void sync();
  // The input is over a field and has the page's focus: typed characters
  // arrive through it.
  bool shown() const;
  // An input method is composing: its keys are its own.
  bool composing() const;

 private:
  static void onInput(void* self);
  void takeInput();

  engine::Stage& stage_;
  const WebCanvas& canvas_;
};

// Makes `field` hold `wanted` by one edit, as typing would: the part that
// differs from its text is selected and replaced, so the field's own rules
// (length limit, control characters, change notice) apply.
void applyEdit(engine::TextField& field, const std::string& wanted);

}  // namespace platform::web
