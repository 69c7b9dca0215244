/*
 * Keeps a page text input and the stage's focused editable field in step, in both directions.
 * Input on the page calls back into takeInput(), which turns the new value into one edit of the
 * field; sync() then writes the field's text, selection and page position back to the input.
 */
#include "platform/web/text_entry.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/display/stage.h"
#include "engine/display/text_field.h"
#include "platform/web/web_canvas.h"

extern "C" {
void pomvale_entry_open(void (*callback)(void*), void* user);
void pomvale_entry_close();
void pomvale_entry_show(double x, double y, double width, double height, const char* text,
                        int begin, int end);
void pomvale_entry_hide();
int pomvale_entry_shown();
int pomvale_entry_composing();
char* pomvale_entry_value();
}

namespace platform::web {

void applyEdit(engine::TextField& field, const std::string& wanted) {
  const auto had = engine::utf8::codePoints(field.text());
  const auto want = engine::utf8::codePoints(wanted);
  std::size_t head = 0;
  while (head < had.size() && head < want.size() && had[head] == want[head]) ++head;
  // The tail stops where the head ended, so repeated characters are not matched twice: from "aa"
  // to "aaa" the head is 2 and the tail 0, and one "a" goes in at position 2.
  std::size_t tail = 0;
  while (tail < had.size() - head && tail < want.size() - head &&
         had[had.size() - 1 - tail] == want[want.size() - 1 - tail])
    ++tail;
  if (head == had.size() && head == want.size()) return;
  std::string typed;
  for (std::size_t i = head; i < want.size() - tail; ++i) typed += want[i];
  field.setSelection(head, had.size() - tail);
  field.insertText(typed);
}

TextEntry::TextEntry(engine::Stage& stage, const WebCanvas& canvas)
    : stage_(stage), canvas_(canvas) {
  // The page holds this pointer until the destructor closes the entry, so the object must stay at
  // its address.
  pomvale_entry_open(&TextEntry::onInput, this);
}

TextEntry::~TextEntry() {
  pomvale_entry_close();
}

bool TextEntry::shown() const {
  return pomvale_entry_shown() != 0;
}

bool TextEntry::composing() const {
  return pomvale_entry_composing() != 0;
}

void TextEntry::onInput(void* self) {
  static_cast<TextEntry*>(self)->takeInput();
}

void TextEntry::takeInput() {
  auto field = stage_.focus();
  if (field && field->stage() == &stage_ && field->editable) {
    char* value = pomvale_entry_value();
    if (value) {
      applyEdit(*field, value);
      std::free(value);
    }
  }
  // Runs even when no edit was made, so whatever the field refused or cut is replaced in the input
  // by the text it really holds.
  sync();
}

void TextEntry::sync() {
  auto field = stage_.focus();
  if (!field || field->stage() != &stage_ || !field->editable) {
    pomvale_entry_hide();
    return;
  }
  const auto topLeft = canvas_.toPage(field->localToGlobal({0, 0}));
  const auto bottomRight = canvas_.toPage(field->localToGlobal({field->width(), field->height()}));
  // The two mapped corners may come out in either order, as on a mirrored field, so the smaller
  // coordinates and absolute differences give the rectangle.
  pomvale_entry_show(std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y),
                     std::abs(bottomRight.x - topLeft.x), std::abs(bottomRight.y - topLeft.y),
                     field->text().c_str(), static_cast<int>(field->selectionBegin()),
                     static_cast<int>(field->selectionEnd()));
}

}  // namespace platform::web
