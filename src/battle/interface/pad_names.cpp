#include "battle/interface/pad_names.h"

#include "battle/text/bt_text.h"
#include "core/codepage.h"
#include "core/log.h"

namespace sorvane::Interface {

std::wstring to_regex_text(const basic_string_t<char>& text) {
  const wide_string wide = multibyte_to_wide(text);
  return std::wstring(wide.begin(), wide.end());
}

basic_string_t<char> from_regex_text(const std::wstring& text) {
  wide_string wide;
  wide.reserve(text.size());
  for (const wchar_t c : text) wide.push_back(static_cast<char16_t>(c));
  return basic_string_t<char>::create(wide_to_multibyte(wide));
}

pad_name_table_t build_pad_name_table() {
  pad_name_table_t table;
  for (int id = 0; id <= 9; ++id) {
    const basic_string_t<char>& pattern = battle::bt_text(6, id);
    const basic_string_t<char>& replacement = battle::bt_text(7, id);
    if (pattern.empty() || replacement.empty()) continue;
    try {
      table.emplace_back(std::wregex(to_regex_text(pattern), std::regex_constants::ECMAScript),
                         to_regex_text(replacement));
    } catch (const std::regex_error& error) {
      logstream() << "battle\\btText: pad name pattern 6/" << id << " is no valid regular expression (" << error.what()
                  << "); the pair is left out" << endl_crlf;
    }
  }
  return table;
}

const pad_name_table_t& pad_name_table() {
  static const pad_name_table_t table = build_pad_name_table();
  return table;
}

void apply_pad_names(std::wstring& text, const pad_name_table_t& table) {
  for (const auto& [pattern, replacement] : table) text = std::regex_replace(text, pattern, replacement);
}

void layout_text(basic_string_t<char>& text) {
  std::wstring wide = to_regex_text(text);
  apply_pad_names(wide);
  text = from_regex_text(wide);
}

}  // namespace sorvane::Interface
