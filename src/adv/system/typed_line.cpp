#include "adv/system/typed_line.h"

#include <algorithm>
#include <utility>

#include "core/codepage.h"

namespace {

// The byte length of the character at `at` (a lead byte at the very end stands alone).
std::size_t CharacterLength(const std::string& text, std::size_t at) {
  return sorvane::cp932_character_length(text, at);
}

}  // namespace

TypedLine::TypedLine(std::string text) : text_(std::move(text)) {
  for (std::size_t at = 0; at < text_.size(); at += CharacterLength(text_, at)) {
    if (at >= marks_.size() * kMarkStride) marks_.push_back(at);
    last_ = at;
  }
}

void TypedLine::Append(char byte) {
  const std::size_t end = text_.size();
  const bool trail =
      end > 0 && last_ == end - 1 && sorvane::is_cp932_lead_byte(static_cast<unsigned char>(text_[last_]));
  text_.push_back(byte);
  if (trail) return;
  last_ = end;
  // Characters are at most two bytes long, so every stride of the line holds the start of one.
  if (end >= marks_.size() * kMarkStride) marks_.push_back(end);
}

void TypedLine::RemoveLastCharacter() {
  if (text_.empty()) return;
  text_.resize(last_);
  if (!marks_.empty() && marks_.back() >= last_) marks_.pop_back();
  last_ = 0;
  if (text_.empty()) return;
  for (std::size_t at = marks_.back(); at < text_.size(); at += CharacterLength(text_, at)) last_ = at;
}

std::size_t TypedLine::CharacterStartBefore(std::size_t at) const {
  if (marks_.empty()) return 0;
  std::size_t k = std::min(at / kMarkStride, marks_.size() - 1);
  while (k > 0 && marks_[k] > at) --k;
  return marks_[k];
}

std::string_view TypedLine::Tail(std::size_t bytes) const {
  const std::size_t from = bytes >= text_.size() ? 0 : CharacterStartBefore(text_.size() - bytes);
  return std::string_view(text_).substr(from);
}
