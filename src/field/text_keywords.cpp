/*
 * Maps the words of a text format to enum values and back through one table whose index is the
 * enum value. FindWordValue builds on FindTextKeyword to turn a token into a number chosen by the
 * caller, and lookups ignore the token's case.
 */
#include "field/text_keywords.h"

#include <array>
#include <cstring>
#include <string>

#include "app/files/content_name.h"

namespace {

// In the order of text_keyword_t.
constexpr std::array<std::string_view, kTextKeywordCount> kWords = {
    "@texture",
    "@material",
    "@blend",
    "@layer",
    "@zenable",
    "@zwrite",
    "@cull",
    "@poket",
    "@clip",
    "@trans",
    "@water",
    "@reflect",
    "@reflect_caster",
    "@bump",
    "@bumpmap",
    "@cubemap",
    "@normalmap",
    "@multi",
    "@scroll",
    "@anime",
    "@caster",
    "@receiver",
    "@zbias",
    "@trace",
    "@effect_only",
    "@normal_light",
    "@fog_disable",
    "@light_disable",
    "none",
    "copy",
    "copya",
    "copym",
    "mask",
    "step",
    "multi",
    "anti",
    "alpha0",
    "alpha",
    "alpha2",
    "alpha3",
    "add0",
    "add",
    "sub",
    "true",
    "false",
    "usew",
    "only",
    "cw",
    "ccw",
    "cw_ccw",
    "ccw_cw",
    "@title",
    "@bg_image",
    "@bg_color",
    "@bg_form",
    "@sky",
    "@camera",
    "@camera_pos",
    "@camera_axis",
    "@camera_angle",
    "@camera_zoom",
    "@camera_speed",
    "@camera_offset",
    "@perspective",
    "@light",
    "@light_diffuse",
    "@light_specular",
    "@light_ambient",
    "@light_dir",
    "@ambient",
    "@specular",
    "@fog",
    "@shadow",
    "@shadowmap",
    "@glare",
    "flat",
    "pipe",
    "sphere",
    "landscape",
};
// A list shorter than the array would still compile and leave empty words at its end, so a changed
// count stops the build here until the table is brought in line.
static_assert(kTextKeywordCount == 79);

}  // namespace

std::string_view TextKeywordWord(text_keyword_t keyword) {
  const int i = static_cast<int>(keyword);
  // A value outside the table gives an empty view instead of an out-of-range read.
  return i >= 0 && i < kTextKeywordCount ? kWords[static_cast<std::size_t>(i)] : std::string_view();
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sorvane::files::FoldCase(a) == sorvane::files::FoldCase(b);
}

text_keyword_t FindTextKeyword(const char* token) {
  if (!token) return text_keyword_t::unknown;
  // The words are written in lower case.
  const std::string folded = sorvane::files::FoldCase(std::string_view(token, std::strlen(token)));
  // The leading @ takes part in the comparison, so "@multi" and "multi" are separate keywords.
  for (std::size_t i = 0; i < kWords.size(); ++i)
    if (folded == kWords[i]) return static_cast<text_keyword_t>(i);
  return text_keyword_t::unknown;
}

std::optional<std::int32_t> FindWordValue(const char* token, std::initializer_list<text_word_value_t> words) {
  const text_keyword_t word = FindTextKeyword(token);
  for (const text_word_value_t& w : words)
    if (w.word == word && word != text_keyword_t::unknown) return w.value;
  return std::nullopt;
}
