// The text of the notepad's edit box and its caret: typed characters go in at the caret, the
// editing keys move it or delete around it. Lines are separated by CR LF; the caret never stops
// inside a line break or a surrogate pair.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace disguise {

class memo_editor_t {
 public:
  enum key_t { kLeft, kRight, kUp, kDown, kHome, kEnd, kBackspace, kDelete, kEnter, kTab };

  // The text (line breaks made CR LF) with the caret at its end, as the notepad shows a loaded memo.
  void SetText(std::u16string_view text);
  const std::u16string& text() const { return text_; }
  std::size_t caret() const { return caret_; }

  // A typed character; control characters other than tab are not inserted.
  void Type(char32_t c);
  void Key(key_t key);
  // Puts the caret at a place of the text (as a click does), never inside a line break or a pair.
  void MoveTo(std::size_t at);

  // The lines of the text (without their breaks) and the caret as line and offset in its line.
  std::vector<std::u16string_view> Lines() const;
  std::size_t CaretLine() const;
  std::size_t CaretColumn() const;

 private:
  void Insert(std::u16string_view typed);
  std::size_t LineStart(std::size_t at) const;
  std::size_t LineEnd(std::size_t at) const;
  std::size_t Previous(std::size_t at) const;
  std::size_t Next(std::size_t at) const;
  void MoveVertically(bool down);

  std::u16string text_;
  std::size_t caret_ = 0;
};

}  // namespace disguise
