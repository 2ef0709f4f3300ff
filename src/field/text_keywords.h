// The one table of words the definition readers know: the directives and value words of the material
// extension files and of the field definition files, 79 in all. Both readers look every token up here,
// ignoring case, and then accept only the words that belong at that place in their own format.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

enum class text_keyword_t {
  unknown = -1,
  // Material extension file: entry openers and entry keywords.
  texture,
  material,
  blend,
  layer,
  zenable,
  zwrite,
  cull,
  poket,
  clip,
  trans,
  water,
  reflect,
  reflect_caster,
  bump,
  bumpmap,
  cubemap,
  normalmap,
  multi_layer,
  scroll,
  anime,
  caster,
  receiver,
  zbias,
  trace,
  effect_only,
  normal_light,
  fog_disable,
  light_disable,
  // Value words of the material file: blend modes (in the order of their values), depth test and
  // write, culling ("none" is shared with the blend modes).
  blend_none,
  blend_copy,
  blend_copya,
  blend_copym,
  blend_mask,
  blend_step,
  blend_multi,
  blend_anti,
  blend_alpha0,
  blend_alpha,
  blend_alpha2,
  blend_alpha3,
  blend_add0,
  blend_add,
  blend_sub,
  word_true,
  word_false,
  word_usew,
  word_only,
  cull_cw,
  cull_ccw,
  cull_cw_ccw,
  cull_ccw_cw,
  // Field definition file: directives.
  title,
  bg_image,
  bg_color,
  bg_form,
  sky,
  camera,
  camera_pos,
  camera_axis,
  camera_angle,
  camera_zoom,
  camera_speed,
  camera_offset,
  perspective,
  light,
  light_diffuse,
  light_specular,
  light_ambient,
  light_dir,
  ambient,
  specular,
  fog,
  shadow,
  shadowmap,
  glare,
  // Value words of the field file: background forms.
  form_flat,
  form_pipe,
  form_sphere,
  form_landscape,
  count_,
};

inline constexpr int kTextKeywordCount = static_cast<int>(text_keyword_t::count_);

// The message of a token neither reader accepts where it stands (CP932; "%s" takes the token):
// 拡張データの記述が間違ってます。%s
inline constexpr const char* kTextDataMessage =
    "\x8Ag\x92\xA3\x83\x66\x81[\x83^\x82\xCC\x8BL\x8Fq\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%"
    "s";

// The word of a keyword as the files write it.
std::string_view TextKeywordWord(text_keyword_t keyword);

// The keyword a token names, compared ignoring case (the first equal word of the table), or unknown
// for a null token and any other text.
text_keyword_t FindTextKeyword(const char* token);

// A value word with the value it stands for after its directive.
struct text_word_value_t {
  text_keyword_t word;
  std::int32_t value;
};
// The value of the word a token names among `words`; none for a null token or any other word.
std::optional<std::int32_t> FindWordValue(const char* token, std::initializer_list<text_word_value_t> words);

// Two texts equal when ASCII letters are compared without case; the trail byte of a double-byte
// character, and every other byte, must match itself.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
