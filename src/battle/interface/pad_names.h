// The pad-name table: pairs of a pattern and a replacement from btText groups 6 and 7 (ids 0 to 9)
// that turn the generic button names of a text into the names of the pad in use. Built on first
// use; a pattern that is no valid regular expression is left out with one log line.
#pragma once

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/basic_string.h"

namespace sorvane::Interface {

using pad_name_table_t = std::vector<std::pair<std::wregex, std::wstring>>;

// The table of the btText pairs, in id order.
pad_name_table_t build_pad_name_table();
// The process-wide table, built on first use.
const pad_name_table_t& pad_name_table();

// Replaces every match of each pattern in table order; later pairs see what earlier ones wrote.
void apply_pad_names(std::wstring& text, const pad_name_table_t& table = pad_name_table());

// The text with the pad-name table applied.
void layout_text(basic_string_t<char>& text);

// Wide text for the regular expressions, and back.
std::wstring to_regex_text(const basic_string_t<char>& text);
basic_string_t<char> from_regex_text(const std::wstring& text);

}  // namespace sorvane::Interface
