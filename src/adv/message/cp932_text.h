// Stepping through CP932 text: a character is one byte, or two when the first is a lead byte and a
// second byte follows. The character lists of the line-break rules live here too.
#pragma once

#include <cstddef>
#include <string_view>

namespace adv_text {

// Bytes of the character at the start of `text` (0 for an empty text).
std::size_t CharLength(std::string_view text);
// The character at the start of `text`.
std::string_view FirstChar(std::string_view text);
// The byte offset of the first character of `text` that is the single byte `c`, or npos. The scan
// steps whole characters, so the second byte of a double-byte character (0x5D of "ゾ", 0x7D of
// "マ") never counts as `c`.
std::size_t FindChar(std::string_view text, char c);
// Whether `ch` (one whole character) is in the list of characters `set`.
bool CharInSet(std::string_view ch, std::string_view set);

// FindChar asked again and again over one text from places further and further on, as a scan of
// markup does for each opener: each answer is kept and serves every later search for the same
// character that starts before it, so a text full of openers without their closer is read once,
// not once per opener. The places asked from are character boundaries of the text (offsets
// reached by stepping whole characters from its start).
class CharFinder {
 public:
  explicit CharFinder(std::string_view text) : text_(text) {}
  // The offset in the text of the first character `c` at or after `from`, or npos.
  std::size_t Find(std::size_t from, char c);

 private:
  struct found_t {
    char c = 0;
    std::size_t from = 0, at = 0;  // a search from `from` found `at` (npos: none)
  };
  std::string_view text_;
  found_t found_[4];
  std::size_t kept_ = 0;
};

// Characters that may not begin a line.
std::string_view LineStartForbidden();
// Characters that open a phrase (the first is the ideographic space); a line beginning with one
// gets no indent.
std::string_view OpeningMarks();
// The indent: one ideographic space.
std::string_view Indent();
// Whether a line whose first character is `first` starts with the indent: a line that does not
// begin with an opening mark does, and a first line (of a page, of a line the backlog keeps) that
// begins with the ideographic space does too.
bool LineTakesIndent(std::string_view first, bool first_line);
// The mark drawn as the enter cursor when no sprite is used.
std::string_view EnterCursorGlyph();

}  // namespace adv_text
