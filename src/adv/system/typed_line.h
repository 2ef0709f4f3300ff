// The line a player types into the text input screen, in CP932: bytes arrive one at a time (a
// double-byte character as its two bytes) and Backspace takes a whole character off the end. A
// character boundary can only be found by walking from a known one, so the line keeps the start of
// a character every few hundred bytes: its end, and a place shortly before it, are found by a short
// walk however long the line (a default text may be megabytes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TypedLine {
 public:
  explicit TypedLine(std::string text = {});

  const std::string& text() const { return text_; }
  std::size_t size() const { return text_.size(); }

  // One byte at the end: the second byte of a double-byte character whose lead ends the line, or a
  // character of its own.
  void Append(char byte);
  // Takes the last character away (a double-byte one whole); nothing on an empty line.
  void RemoveLastCharacter();
  // The start of a character at or before `at` (at most the size) and not far before it: within
  // kMarkStride + 1 bytes. 0 for an empty line.
  std::size_t CharacterStartBefore(std::size_t at) const;
  // The end of the line from a character start: at least its last `bytes` bytes (all of a shorter
  // line), and at most kMarkStride + 1 more.
  std::string_view Tail(std::size_t bytes) const;

  static constexpr std::size_t kMarkStride = 256;

 private:
  std::string text_;
  std::vector<std::size_t> marks_;  // marks_[k]: the first character start at or after k × stride
  std::size_t last_ = 0;            // the start of the last character (0 on an empty line)
};
