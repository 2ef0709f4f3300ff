/*
 * Cuts a line to a box's width by adding up character advances from one end and stopping before
 * the first character that would overflow.
 */
#include "adv/system/line_fit.h"

#include <vector>

#include "core/codepage.h"

namespace {

std::size_t CharacterLength(std::string_view text, std::size_t at) { return sorvane::cp932_character_length(text, at); }

}  // namespace

std::string_view HeadThatFits(std::string_view text, float width, std::size_t max_glyphs, const GlyphAdvance& advance) {
  float used = 0;
  std::size_t at = 0;
  for (std::size_t glyphs = 0; at < text.size() && glyphs < max_glyphs; ++glyphs) {
    const std::size_t n = CharacterLength(text, at);
    used += advance(text.substr(at, n));
    // With advances of 10 and a width of 25 the sum runs 10, 20, 30, so two characters stay.
    if (used > width) break;
    at += n;
  }
  return text.substr(0, at);
}

std::string_view TailThatFits(std::string_view text, float width, std::size_t max_glyphs, const GlyphAdvance& advance) {
  std::vector<std::size_t> starts;
  // CP932 cannot be walked backwards, since a trail byte can look like a lead byte, so the
  // character starts are collected from the front first.
  for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at)) starts.push_back(at);
  float used = 0;
  std::size_t from = text.size();
  for (std::size_t i = starts.size(), glyphs = 0; i > 0 && glyphs < max_glyphs; --i, ++glyphs) {
    const std::size_t at = starts[i - 1];
    used += advance(text.substr(at, from - at));
    if (used > width) break;
    from = at;
  }
  return text.substr(from);
}
