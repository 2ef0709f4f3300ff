/*
 * Steps through CP932 text one whole character at a time, so a trail byte is never mistaken for a
 * single-byte character. CharLength sets the step, and the searches, the set test and FirstChar
 * build on it. CharFinder keeps recent FindChar answers, and LineTakesIndent tests a character
 * against the opening marks.
 */
#include "adv/message/cp932_text.h"

#include <iterator>

#include "core/codepage.h"

namespace adv_text {

std::size_t CharLength(std::string_view text) {
  if (text.empty()) return 0;
  // A lead byte that ends the text or stands before a NUL counts as one byte, so a step never runs
  // past the end.
  if (sorvane::is_cp932_lead_byte(static_cast<unsigned char>(text[0])) && text.size() >= 2 && text[1] != '\0') return 2;
  return 1;
}

std::size_t FindChar(std::string_view text, char c) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = CharLength(text.substr(at));
    if (n == 1 && text[at] == c) return at;
    at += n;
  }
  return std::string_view::npos;
}

std::size_t CharFinder::Find(std::size_t from, char c) {
  found_t* slot = nullptr;
  for (std::size_t i = 0; i < kept_; ++i)
    if (found_[i].c == c) slot = &found_[i];
  // A search from an earlier place that found nothing, or found a place not before this one,
  // answers this one too: no `c` lies between the two starts' boundaries and the found place.
  if (slot && slot->from <= from && (slot->at == std::string_view::npos || slot->at >= from)) return slot->at;
  if (!slot) {
    // With four characters kept, a fifth forgets them all; they are searched afresh when next
    // asked for.
    if (kept_ == std::size(found_)) kept_ = 0;
    slot = &found_[kept_++];
    slot->c = c;
  }
  // FindChar counts from the cut, so `from` is added back: in "a[b]c[d", '[' from 2 is found at 3
  // and kept as 5.
  const std::size_t at = from >= text_.size() ? std::string_view::npos : FindChar(text_.substr(from), c);
  slot->from = from;
  slot->at = at == std::string_view::npos ? at : from + at;
  return slot->at;
}

std::string_view FirstChar(std::string_view text) { return text.substr(0, CharLength(text)); }

bool CharInSet(std::string_view ch, std::string_view set) {
  if (ch.empty()) return false;
  while (!set.empty()) {
    const std::size_t n = CharLength(set);
    if (set.substr(0, n) == ch) return true;
    set.remove_prefix(n);
  }
  return false;
}

// clang-format off
std::string_view LineStartForbidden() {
  static constexpr char k[] = "\x81\x66\x81\x68\x81\x8c\x81\x8d\x81\x41\x81\x42\x81\x58\x81\x72\x81\x74\x81\x76\x81\x78\x81\x7a\x81\x6c\x82\x9f\x82\xa1\x82\xa3\x82\xa5\x82\xa7\x82\xc1\x82\xe1\x82\xe3\x82\xe5\x82\xec\x81\x4a\x81\x4b\x81\x54\x81\x55\x83\x40\x83\x42\x83\x44\x83\x46\x83\x48\x83\x62\x83\x83\x83\x85\x83\x87\x83\x8e\x83\x95\x83\x96\x81\x45\x81\x5b\x81\x52\x81\x53\x81\x49\x81\x93\x81\x6a\x81\x43\x81\x44\x81\x46\x81\x47\x81\x48\x81\x6e\x81\x70\x81\x64\x81\xf4";
  // The closing NUL is left out, or it would count as a listed character.
  return {k, sizeof k - 1};
}
std::string_view OpeningMarks() {
  static constexpr char k[] = "\x81\x40\x81\x65\x81\x67\x81\x71\x81\x73\x81\x75\x81\x77\x81\x79\x81\x6b\x81\x69\x81\x6d\x81\x6f";
  return {k, sizeof k - 1};
}
std::string_view Indent() { return "\x81\x40"; }
std::string_view EnterCursorGlyph() { return "\x81\xa5"; }
// clang-format on

bool LineTakesIndent(std::string_view first, bool first_line) {
  return !CharInSet(first, OpeningMarks()) || (first_line && first == Indent());
}

}  // namespace adv_text
