/*
 * Builds the line records of a panel's table and wraps the panel's own add functions. Lines are
 * made of three spans each, so that label, number and plain lines share the same columns. The
 * writers pass their arguments on to the panel and return the text it made; the aligned ones send
 * that text through one helper first. Nothing here draws or measures: widths start at 0 and are
 * left for later code to fill in.
 */
#include "camp/text_writers.h"

#include "camp/text_formats.h"
#include "menu2/balloon/balloon.h"

namespace sorvane::camp {

namespace {

// The test avoids a needless call, because setting the alignment raises the text's revision even
// if nothing would change.
widget::font_text_t& aligned(widget::font_text_t& text) {
  if (text.horizontal != 1) status_text_aligned(text, 1);
  return text;
}

}  // namespace

text_span_t empty_span() { return {}; }

text_span_t text_span(const basic_string_t<char>& text) { return {text, 0, -1, 1}; }

// The fields after the text are width 0, alignment 1 (right) and kind 1, in the order text_span_t
// declares them.
text_span_t number_span(int number) { return {text_of(checked_format("%d", {number})), 0, 1, 1}; }

// The empty first span moves the given span into the column where number_line has its number, and
// keeps the text in the third column for both. The value becomes the line's height.
text_line_t label_line(D3DCOLOR colour, std::int32_t value, const text_span_t& span, const basic_string_t<char>& text) {
  return {{empty_span(), span, text_span(text)}, colour, value, true};
}

text_line_t number_line(D3DCOLOR colour, std::int32_t value, const text_span_t& span, int number,
                        const basic_string_t<char>& text) {
  return {{span, number_span(number), text_span(text)}, colour, value, true};
}

// The text sits in the middle column, but measured is false, so a long sentence does not push the
// columns apart.
text_line_t plain_line(std::int32_t value, const basic_string_t<char>& text) {
  return {{empty_span(), text_span(text), empty_span()}, kPlainLineColour, value, false};
}

void add_plain_line(std::vector<text_line_t>& lines, std::int32_t value, const basic_string_t<char>& text) {
  lines.push_back(plain_line(value, text));
}

// The format comes last here but before the arguments in add_printf, so the two are swapped on the
// way.
widget::font_text_t& write_format(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                  std::initializer_list<format_arg_t> args, const char* format) {
  return panel.add_printf(list, x, y, format, args);
}

widget::font_text_t& write_format_aligned(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                          std::initializer_list<format_arg_t> args, const char* format) {
  return aligned(write_format(panel, list, x, y, args, format));
}

widget::font_text_t& write_text_id_format(base_status_viewer_t& panel, text_list_t& list, float x, float y, int id,
                                          std::initializer_list<format_arg_t> args) {
  return panel.add_text_format(list, x, y, id, args);
}

widget::font_text_t& write_text_id_format_aligned(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                                  int id, std::initializer_list<format_arg_t> args) {
  return aligned(panel.add_text_format(list, x, y, id, args));
}

widget::font_text_t& write_string(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                  const basic_string_t<char>& text) {
  return panel.add_string(list, x, y, text);
}

widget::font_text_t& write_string_aligned(base_status_viewer_t& panel, text_list_t& list, float x, float y,
                                          const basic_string_t<char>& text) {
  // The copy holds its own reference to the text during the call, so the text stays alive even if
  // the caller's string belongs to something add_string changes.
  const basic_string_t<char> copy = text;
  return aligned(panel.add_string(list, x, y, copy));
}

widget::font_text_t& write_text_id(base_status_viewer_t& panel, text_list_t& list, float x, float y, int id) {
  return panel.add_text_id(list, x, y, id);
}

widget::font_text_t& write_text_id_aligned(base_status_viewer_t& panel, text_list_t& list, float x, float y, int id) {
  return aligned(panel.add_text_id(list, x, y, id));
}

basic_string_t<char> text_of(const std::string& text) { return basic_string_t<char>::create(text); }

std::shared_ptr<CBalloon> own_balloon(CBalloon* balloon) {
  // When the pointer's own block cannot be made, the constructor destroys the balloon with the
  // deleter before the failure goes on.
  return std::shared_ptr<CBalloon>(balloon, CBalloonDeleter{});
}

std::wstring with_icon_00(std::wstring_view text) {
  // The prefix is written even when the text is empty, so the result is never empty.
  std::wstring out = L"{00}";
  out += text;
  return out;
}

}  // namespace sorvane::camp
