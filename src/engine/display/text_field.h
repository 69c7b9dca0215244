#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/node.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class AutoSize { None, Left };

struct TextFormat {
  std::string font = "Andika";
  double size = 28;
  std::uint32_t color = 0x4a3222;  // 0xRRGGBB
  TextAlign align = TextAlign::Left;
  bool bold = false;
  double leading = 0;  // extra space between lines
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// Measures text for layout. The default one estimates from the font size; the
// platform installs one backed by the real font so layout matches the pixels.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual double advance(const TextFormat& format, std::string_view utf8) const = 0;
  virtual double lineHeight(const TextFormat& format) const = 0;
};

struct TextLine {
  std::size_t begin = 0;  // byte offsets into the text
  std::size_t end = 0;
  double x = 0;  // left edge after alignment, in field coordinates
  double y = 0;  // top of the line
  double width = 0;
};

// A text field: dynamic, or editable with focus, a caret and a selection.
// Lines are broken at explicit line breaks and, with word wrap, at the
// field's width. All positions (caret, selection, maxChars) count code points.
class TextField : public Node {
 public:
  static constexpr double kGutter = 2;

  TextField() = default;

  const std::string& text() const { return text_; }
  void setText(std::string utf8);
  void appendText(std::string_view utf8) { setText(text_ + std::string(utf8)); }
  const TextFormat& format() const { return format_; }
  void setFormat(const TextFormat& format);

  double width() const { return width_; }
  double height() const { return height_; }
  void setWidth(double w);
  void setHeight(double h);
  AutoSize autoSize() const { return autoSize_; }
  void setAutoSize(AutoSize a);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  bool multiline = false;
  bool editable = false;
  bool selectable = true;
  // Longest text the player may type, in code points (0: no limit).
  std::size_t maxChars = 0;

  // --- editing (code point positions) ---
  std::size_t length() const;
  std::size_t caretIndex() const { return caret_; }
  std::size_t selectionBegin() const { return std::min(anchor_, caret_); }
  std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
  void setSelection(std::size_t begin, std::size_t end);
  // Typed or pasted text: replaces the selection, drops control characters,
  // keeps within maxChars, and reports a change when the text changed.
  void insertText(std::string_view utf8);
  // Editing keys: Backspace, Delete, ArrowLeft, ArrowRight, Home, End, Enter.
  void handleKey(const std::string& key);
  void placeCaretAt(Point local);

  // --- layout ---
  const std::vector<TextLine>& lines() const;
  double textWidth() const;
  double textHeight() const;
  double lineHeight() const;
  // Where the caret is drawn, in field coordinates (top of the caret).
  Point caretPosition() const;

  Rect ownBounds() const override { return {0, 0, width_, height_}; }
  bool hitsOwnContent(Point p) const override { return ownBounds().contains(p); }

  static void setMeasurer(std::shared_ptr<const TextMeasurer> measurer);
  static const TextMeasurer& measurer();

 private:
  void relayout() const;
  void changed();
  std::size_t byteOffset(std::size_t codePoint) const;
  void replaceSelection(std::string_view utf8);

  std::string text_;
  TextFormat format_;
  double width_ = 100, height_ = 100;
  AutoSize autoSize_ = AutoSize::None;
  bool wordWrap_ = false;
  std::size_t caret_ = 0, anchor_ = 0;
  mutable std::vector<TextLine> lines_;
  mutable bool layoutValid_ = false;
};

namespace utf8 {
// Splits valid UTF-8 into code points; invalid bytes become U+FFFD.
std::vector<std::string_view> codePoints(std::string_view s);
std::size_t count(std::string_view s);
// Bytes of the code point starting at byte i (1 for an invalid byte).
std::size_t lengthAt(std::string_view s, std::size_t i);
}  // namespace utf8

}  // namespace engine
