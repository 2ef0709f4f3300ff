/*
 * Keeps the text as one UTF-16 string and the caret as an index into it. Previous and Next give
 * the neighbouring caret stops, treating CR LF and a surrogate pair as one step, and both moving
 * and deleting go through them. LineStart and LineEnd are searched anew on each call, so no line
 * table has to follow the edits.
 */
#include "disguise/memo_editor.h"

#include <algorithm>

#include "core/codepage.h"

namespace disguise {
namespace {

bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

void memo_editor_t::SetText(std::u16string_view text) {
  text_ = sorvane::SplitLinesW(text);
  caret_ = text_.size();
}

void memo_editor_t::Type(char32_t c) {
  // A line feed passed here is dropped as a control character; Key(kEnter) inserts the CR LF that
  // LineEnd and Lines search for.
  if (c == u'\t') {
    Insert(u"\t");
  } else if (c >= 0x20 && c != 0x7F && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
    if (c < 0x10000) {
      const char16_t unit = static_cast<char16_t>(c);
      Insert(std::u16string_view(&unit, 1));
    } else {
      const char32_t v = c - 0x10000;
      // U+1F600 gives v = 0xF600: the upper ten bits make 0xD83D, the lower ten 0xDE00.
      const char16_t pair[2] = {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
      Insert(std::u16string_view(pair, 2));
    }
  }
}

void memo_editor_t::Key(key_t key) {
  switch (key) {
    case kLeft:
      caret_ = Previous(caret_);
      break;
    case kRight:
      caret_ = Next(caret_);
      break;
    case kUp:
    case kDown:
      MoveVertically(key == kDown);
      break;
    case kHome:
      caret_ = LineStart(caret_);
      break;
    case kEnd:
      caret_ = LineEnd(caret_);
      break;
    case kBackspace: {
      const std::size_t from = Previous(caret_);
      text_.erase(from, caret_ - from);
      caret_ = from;
      break;
    }
    case kDelete:
      // At the end of the text Next returns the caret itself, so nothing is erased.
      text_.erase(caret_, Next(caret_) - caret_);
      break;
    case kEnter:
      Insert(u"\r\n");
      break;
    case kTab:
      Insert(u"\t");
      break;
  }
}

void memo_editor_t::MoveTo(std::size_t at) {
  caret_ = std::min(at, text_.size());
  if (caret_ > 0 && caret_ < text_.size() &&
      ((text_[caret_ - 1] == u'\r' && text_[caret_] == u'\n') ||
       (is_high_surrogate(text_[caret_ - 1]) && is_low_surrogate(text_[caret_]))))
    --caret_;
}

void memo_editor_t::Insert(std::u16string_view typed) {
  text_.insert(caret_, typed);
  caret_ += typed.size();
}

std::size_t memo_editor_t::Previous(std::size_t at) const {
  if (at == 0) return 0;
  std::size_t p = at - 1;
  if (p > 0 &&
      ((text_[p] == u'\n' && text_[p - 1] == u'\r') || (is_low_surrogate(text_[p]) && is_high_surrogate(text_[p - 1]))))
    --p;
  return p;
}

std::size_t memo_editor_t::Next(std::size_t at) const {
  if (at >= text_.size()) return text_.size();
  std::size_t n = at + 1;
  if (n < text_.size() &&
      ((text_[at] == u'\r' && text_[n] == u'\n') || (is_high_surrogate(text_[at]) && is_low_surrogate(text_[n]))))
    ++n;
  return n;
}

std::size_t memo_editor_t::LineStart(std::size_t at) const {
  // rfind includes its start index, so the search begins one before the caret; at 0 that would
  // wrap round and search the whole text.
  const std::size_t lf = at == 0 ? std::u16string::npos : text_.rfind(u'\n', at - 1);
  return lf == std::u16string::npos ? 0 : lf + 1;
}

std::size_t memo_editor_t::LineEnd(std::size_t at) const {
  const std::size_t cr = text_.find(u"\r\n", at);
  return cr == std::u16string::npos ? text_.size() : cr;
}

void memo_editor_t::MoveVertically(bool down) {
  const std::size_t start = LineStart(caret_);
  const std::size_t column = caret_ - start;
  std::size_t target_start;
  if (down) {
    const std::size_t end = LineEnd(caret_);
    if (end >= text_.size()) return;
    target_start = end + 2;
  } else {
    if (start == 0) return;
    // start - 2 is the CR ending the line above. In "ab", CR LF, "cd" with the caret at 5, start
    // is 4 and the column 1; LineStart(2) gives 0, and the caret lands on 1.
    target_start = LineStart(start - 2);
  }
  caret_ = std::min(target_start + column, LineEnd(target_start));
  // The same column can fall in the middle of a pair on the other line.
  if (caret_ > target_start && caret_ < text_.size() && is_low_surrogate(text_[caret_])) --caret_;
}

// The views point into text_ and last only until the next edit. Empty text gives one empty line,
// and a break at the end gives an empty last line.
std::vector<std::u16string_view> memo_editor_t::Lines() const {
  std::vector<std::u16string_view> lines;
  const std::u16string_view all(text_);
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = all.find(u"\r\n", start);
    if (cr == std::u16string_view::npos) {
      lines.push_back(all.substr(start));
      return lines;
    }
    lines.push_back(all.substr(start, cr - start));
    start = cr + 2;
  }
}

std::size_t memo_editor_t::CaretLine() const {
  return static_cast<std::size_t>(
      std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(caret_), u'\n'));
}

std::size_t memo_editor_t::CaretColumn() const { return caret_ - LineStart(caret_); }

}  // namespace disguise
