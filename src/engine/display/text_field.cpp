/*
 * Edits a string by code point and breaks it into measured, aligned lines. The caret and anchor
 * are code point indices while lines hold byte ranges, so byteOffset and utf8::count translate
 * between the two. Edits that can move text end in changed(), which drops the cached lines;
 * lines() rebuilds them when next asked, and the size, caret and pointer methods read them through
 * it. Typed input and deleting keys meet in replaceSelection, which leaves the cache stale until
 * its caller runs changed().
 */
#include "engine/display/text_field.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace utf8 {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Returns 0 for a bad lead byte, a sequence cut off by the end of s, or a wrong continuation byte.
// For example, lead 0xE2 shifted right by 4 is 0xE, so two continuation bytes must follow.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t n = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  if (n == 2 && lead < 0xC2) return 0;  // overlong
  return n;
}
}  // namespace

// The views point into s or at a static literal, so s must outlive the result. A bad byte yields
// one entry and advances one byte, just as count() steps, so both agree on the number of code
// points.
std::vector<std::string_view> codePoints(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = sequenceLength(s, i);
    if (n == 0) {
      out.push_back(kReplacement);
      ++i;
    } else {
      out.push_back(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::size_t count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += lengthAt(s, i)) ++n;
  return n;
}

std::size_t lengthAt(std::string_view s, std::size_t i) {
  // At least 1, so loops that advance by this length also get past invalid bytes.
  return std::max<std::size_t>(1, sequenceLength(s, i));
}

}  // namespace utf8

namespace {

// Estimates from the font size alone, for runs without the real font.
class EstimatingMeasurer : public TextMeasurer {
 public:
  double advance(const TextFormat& format, std::string_view text) const override {
    // Half the font size per code point: three at size 28 measure 42.
    return 0.5 * format.size * static_cast<double>(utf8::count(text));
  }
  double lineHeight(const TextFormat& format) const override {
    return std::ceil(format.size * 1.25);
  }
};

std::shared_ptr<const TextMeasurer>& installedMeasurer() {
  // Built on first use, so fields may measure during static initialisation.
  static std::shared_ptr<const TextMeasurer> m = std::make_shared<EstimatingMeasurer>();
  return m;
}

bool isControl(std::string_view cp) {
  if (cp.size() == 1) {
    const auto c = static_cast<unsigned char>(cp[0]);
    // Tab is below 0x20 too, so insertText drops it.
    return c < 0x20 || c == 0x7F;
  }
  // C1 controls U+0080..U+009F are encoded as C2 80..C2 9F.
  return cp.size() == 2 && static_cast<unsigned char>(cp[0]) == 0xC2 &&
         static_cast<unsigned char>(cp[1]) < 0xA0;
}

}  // namespace

void TextField::setMeasurer(std::shared_ptr<const TextMeasurer> m) {
  installedMeasurer() = m ? std::move(m) : std::make_shared<EstimatingMeasurer>();
}

const TextMeasurer& TextField::measurer() {
  return *installedMeasurer();
}

void TextField::changed() {
  // Must come before the sizing below, which reads lines() and would otherwise measure the old
  // text.
  layoutValid_ = false;
  markContentChanged();
  if (autoSize_ == AutoSize::Left) {
    width_ = textWidth() + 2 * kGutter;
    height_ = textHeight() + 2 * kGutter;
    // Re-breaking at the new width would change nothing without word wrap.
  }
}

void TextField::setText(std::string utf8) {
  text_ = std::move(utf8);
  // Collapses the selection. The caret keeps its index unless the new text is shorter.
  caret_ = anchor_ = std::min(caret_, length());
  changed();
}

void TextField::setFormat(const TextFormat& format) {
  format_ = format;
  changed();
}

void TextField::setWidth(double w) {
  width_ = std::max(0.0, w);
  changed();
}

void TextField::setHeight(double h) {
  height_ = std::max(0.0, h);
  // Line breaking and alignment don't depend on the height, so the cached lines stay valid.
  markContentChanged();
}

void TextField::setAutoSize(AutoSize a) {
  autoSize_ = a;
  changed();
}

void TextField::setWordWrap(bool on) {
  wordWrap_ = on;
  changed();
}

std::size_t TextField::length() const {
  return utf8::count(text_);
}

// Walks from the start, so the cost grows with the index; an index past the end gives the text's
// size. In "éa", code point 1 is at byte 2.
std::size_t TextField::byteOffset(std::size_t codePoint) const {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < codePoint && bytes < text_.size(); ++i)
    bytes += utf8::lengthAt(text_, bytes);
  return bytes;
}

void TextField::setSelection(std::size_t begin, std::size_t end) {
  const std::size_t n = length();
  // The order of the arguments is kept: (5, 2) puts the caret at 2 with the anchor at 5, and
  // selectionBegin() still gives 2.
  anchor_ = std::min(begin, n);
  caret_ = std::min(end, n);
  markContentChanged();
}

void TextField::replaceSelection(std::string_view utf8) {
  // Both offsets are taken before text_ changes, since they are found by walking it. Replacing
  // 1..3 of "hello" with "X" gives "hXlo" and puts the caret at 1 + 1 = 2.
  const std::size_t b = byteOffset(selectionBegin()), e = byteOffset(selectionEnd());
  text_.replace(b, e - b, utf8);
  caret_ = anchor_ = selectionBegin() + utf8::count(utf8);
}

void TextField::insertText(std::string_view input) {
  std::string clean;
  // The code points that survive the replacement. With maxChars 10, length 8 and 3 selected, 5 are
  // kept and 5 may be added. Text already over the limit leaves no room instead of wrapping below
  // zero.
  const std::size_t kept = length() - (selectionEnd() - selectionBegin());
  std::size_t room = maxChars == 0 ? SIZE_MAX : (maxChars > kept ? maxChars - kept : 0);
  for (auto cp : utf8::codePoints(input)) {
    if (room == 0) break;
    const bool lineBreak = cp == "\n" || cp == "\r";
    if (lineBreak ? !multiline : isControl(cp)) continue;
    clean += lineBreak ? std::string_view("\n") : cp;
    --room;
  }
  // Nothing to add and nothing to remove, so no change is reported. With a selection, input
  // filtered down to nothing still deletes it.
  if (clean.empty() && selectionBegin() == selectionEnd()) return;
  replaceSelection(clean);
  changed();
  dispatch(Event(events::kChange));
}

void TextField::handleKey(const std::string& key) {
  if (!editable) return;
  const std::size_t n = length();
  if (key == "Backspace" || key == "Delete") {
    // Without a selection, the neighbouring code point is selected so that one replacement serves
    // both cases. At the matching end of the text the key does nothing and no change is reported.
    if (selectionBegin() == selectionEnd()) {
      if (key == "Backspace" && caret_ > 0)
        anchor_ = caret_ - 1;
      else if (key == "Delete" && caret_ < n)
        anchor_ = caret_ + 1;
      else
        return;
    }
    replaceSelection("");
    changed();
    dispatch(Event(events::kChange));
  } else if (key == "ArrowLeft") {
    // A selection collapses to its start without a further step; ArrowRight collapses to the end
    // likewise.
    caret_ = anchor_ =
        selectionBegin() == selectionEnd() && caret_ > 0 ? caret_ - 1 : selectionBegin();
  } else if (key == "ArrowRight") {
    caret_ = anchor_ =
        selectionBegin() == selectionEnd() && caret_ < n ? caret_ + 1 : selectionEnd();
  } else if (key == "Home") {
    caret_ = anchor_ = 0;
  } else if (key == "End") {
    caret_ = anchor_ = n;
  } else if (key == "Enter" && multiline) {
    // Goes through insertText so that maxChars applies; that call already marks and reports the
    // change.
    insertText("\n");
    return;
  } else {
    return;
  }
  markContentChanged();
}

void TextField::placeCaretAt(Point local) {
  const auto& ls = lines();
  if (ls.empty()) {
    caret_ = anchor_ = 0;
    return;
  }
  // Picks the last line whose top is at or above the pointer; a point above the text gets the
  // first line, one below it the last.
  std::size_t li = 0;
  while (li + 1 < ls.size() && local.y >= ls[li + 1].y) ++li;
  const TextLine& line = ls[li];
  // The code point whose middle lies past the pointer takes the caret before it.
  std::size_t index = utf8::count(std::string_view(text_).substr(0, line.begin));
  double x = line.x;
  for (auto cp :
       utf8::codePoints(std::string_view(text_).substr(line.begin, line.end - line.begin))) {
    // With x at 2 and a code point 14 wide, the middle is 9: a pointer at 8 stops before it, one
    // at 10 goes past.
    const double w = measurer().advance(format_, cp);
    if (local.x < x + w / 2) break;
    x += w;
    ++index;
  }
  caret_ = anchor_ = index;
  markContentChanged();
}

// --- layout ---

void TextField::relayout() const {
  lines_.clear();
  const TextMeasurer& m = measurer();
  const double lh = lineHeight();
  // Without word wrap the limit is infinite, so the width test below never breaks a line.
  const double maxWidth = wordWrap_ ? width_ - 2 * kGutter : INFINITY;
  const std::string_view all(text_);
  auto emit = [&](std::size_t b, std::size_t e) {
    // Trailing blanks do not count towards alignment.
    std::size_t visibleEnd = e;
    while (visibleEnd > b && all[visibleEnd - 1] == ' ') --visibleEnd;
    TextLine line{b, e, kGutter,
                  kGutter + static_cast<double>(lines_.size()) * (lh + format_.leading),
                  m.advance(format_, all.substr(b, visibleEnd - b))};
    // Under AutoSize::Left the box is the line itself, so alignment shifts nothing. width_ can't
    // serve here, as changed() measures before updating it.
    const double box =
        (autoSize_ == AutoSize::Left ? line.width + 2 * kGutter : width_) - 2 * kGutter;
    if (format_.align == TextAlign::Center) line.x = kGutter + (box - line.width) / 2;
    if (format_.align == TextAlign::Right) line.x = kGutter + box - line.width;
    lines_.push_back(line);
  };
  std::size_t paragraph = 0;
  // The bound includes the end, so empty text still gets one line, and "a\n" gets an empty second
  // one for the caret.
  while (paragraph <= all.size()) {
    std::size_t paraEnd = all.find_first_of("\r\n", paragraph);
    if (paraEnd == std::string_view::npos) paraEnd = all.size();
    // Greedy breaking at blanks; a word longer than the line breaks anywhere.
    std::size_t lineStart = paragraph, lastBreak = std::string_view::npos, i = paragraph;
    while (i < paraEnd) {
      const std::size_t cpLen = utf8::lengthAt(all, i);
      if (all[i] == ' ') lastBreak = i;
      const std::size_t next = i + cpLen;
      // Requiring i > lineStart keeps at least one code point on each line, so a very narrow field
      // can't loop forever. A blank may overhang, since trailing blanks aren't counted in the
      // width.
      if (m.advance(format_, all.substr(lineStart, next - lineStart)) > maxWidth && i > lineStart &&
          all[i] != ' ') {
        // At 14 per code point and a limit of 96, "hello w" measures 98 at i = 6. The last blank
        // is at 5, so the cut is 6: the line covers bytes 0 to 6, and "world" starts the next.
        const std::size_t cut =
            lastBreak != std::string_view::npos && lastBreak > lineStart ? lastBreak + 1 : i;
        emit(lineStart, cut);
        lineStart = cut;
        lastBreak = std::string_view::npos;
        // Goes back to the cut so that the word carried over is measured again on its new line.
        i = cut;
        continue;
      }
      i = next;
    }
    emit(lineStart, paraEnd);
    // Leaves before all[paraEnd] would be read past the end.
    if (paraEnd >= all.size()) break;
    paragraph =
        paraEnd +
        ((all[paraEnd] == '\r' && paraEnd + 1 < all.size() && all[paraEnd + 1] == '\n') ? 2 : 1);
  }
  layoutValid_ = true;
}

const std::vector<TextLine>& TextField::lines() const {
  if (!layoutValid_) relayout();
  return lines_;
}

double TextField::lineHeight() const {
  return measurer().lineHeight(format_);
}

double TextField::textWidth() const {
  double w = 0;
  for (const auto& l : lines()) w = std::max(w, l.width);
  return w;
}

double TextField::textHeight() const {
  const auto& ls = lines();
  if (ls.empty()) return 0;
  // Leading lies only between lines: three lines of 35 with leading 4 make 113.
  return static_cast<double>(ls.size()) * lineHeight() +
         static_cast<double>(ls.size() - 1) * format_.leading;
}

Point TextField::caretPosition() const {
  const auto& ls = lines();
  const std::size_t caretByte = byteOffset(caret_);
  for (std::size_t i = 0; i < ls.size(); ++i) {
    const bool last = i + 1 == ls.size();
    // At a wrap, one line's end equals the next one's begin; the caret is drawn at the end of the
    // earlier line.
    if (caretByte <= ls[i].end || last) {
      const std::size_t b = std::min(caretByte, ls[i].end);
      return {ls[i].x + measurer().advance(
                            format_, std::string_view(text_).substr(ls[i].begin, b - ls[i].begin)),
              ls[i].y};
    }
  }
  return {kGutter, kGutter};
}

}  // namespace engine
