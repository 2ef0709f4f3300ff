// The small parts the camp's panels are built from: the coloured line records of a status panel,
// the typed text writers through which a panel puts its texts (the aligned ones right-align them),
// the refcounted text of a string, the owning handle of a balloon and the icon prefix.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "camp/viewer.h"
#include "core/basic_string.h"
#include "core/printf.h"
#include "platform/win_types.h"

class CBalloon;

namespace sorvane::camp {

// One span (a cell) of a line: a text (or none), its measured width, its alignment in its column
// (-1 left, 0 centred, 1 right) and its kind (0 empty, 1 text: the column gap follows it).
struct text_span_t {
  basic_string_t<char> text;
  std::int32_t width = 0;
  std::int32_t align = -1;
  std::int32_t gap_after = 0;
};
text_span_t empty_span();
text_span_t text_span(const basic_string_t<char>& text);
// The number right-aligned, followed by the column gap.
text_span_t number_span(int number);

// A line of a panel's table: its spans, the colour of its text, its height and whether its spans
// widen the columns.
struct text_line_t {
  std::vector<text_span_t> spans;
  D3DCOLOR colour = 0;
  std::int32_t height = 0;
  bool measured = false;
};
text_line_t label_line(D3DCOLOR colour, std::int32_t value, const text_span_t& span, const basic_string_t<char>& text);
// The given span, the number as its own span (number_span), then the text.
text_line_t number_line(D3DCOLOR colour, std::int32_t value, const text_span_t& span, int number,
                        const basic_string_t<char>& text);
// The colour of plain lines.
inline constexpr D3DCOLOR kPlainLineColour = 0xFF3F7F3F;
// A line of the text alone between two empty spans; it does not widen the columns.
text_line_t plain_line(std::int32_t value, const basic_string_t<char>& text);
void add_plain_line(std::vector<text_line_t>& lines, std::int32_t value, const basic_string_t<char>& text);

// The typed writers: a text of the panel at (x, y), put in `list`; the aligned ones set its
// alignment to the right (1) unless it is already, which raises the text's revision only then.
widget::font_text_t& write_format(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                  std::initializer_list<format_arg_t> args, const char* format);
widget::font_text_t& write_format_aligned(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                          std::initializer_list<format_arg_t> args, const char* format);
widget::font_text_t& write_text_id_format(base_status_viewer_t& panel, text_list_t& list, float x, float y, int id,
                                          std::initializer_list<format_arg_t> args);
widget::font_text_t& write_text_id_format_aligned(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                                  int id, std::initializer_list<format_arg_t> args);
widget::font_text_t& write_string(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                  const basic_string_t<char>& text);
widget::font_text_t& write_string_aligned(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                          const basic_string_t<char>& text);
widget::font_text_t& write_text_id(base_status_viewer_t& panel, text_list_t& list, float x, float y, int id);
widget::font_text_t& write_text_id_aligned(base_status_viewer_t& panel, text_list_t& list, float x, float y, int id);

// The refcounted text of a string's bytes (null for an empty string).
basic_string_t<char> text_of(const std::string& text);

// A balloon held by a shared pointer that destroys it; when making the pointer fails the balloon
// is destroyed at once and the failure goes on.
std::shared_ptr<CBalloon> own_balloon(CBalloon* balloon);

// "{00}" (the inline icon 00) followed by the wide text.
std::wstring with_icon_00(std::wstring_view text);

}  // namespace sorvane::camp
