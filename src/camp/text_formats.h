// The camp's texts from the battle text table: plain entries, entries used as formats and the
// formats of entries' arrays. A format from the table is filled only when its conversions match
// the arguments given; one that does not is shown as it is written, with one log line per text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/basic_string.h"
#include "core/printf.h"

namespace sorvane::camp {

// The btText group-0 text of an id (empty when absent).
const basic_string_t<char>& text_id(int id);
// Element k of the group-0 text array of an id (0: the text itself; empty when absent).
const basic_string_t<char>& text_id_at(int id, int index);
// The length of the group-0 text array of an id: 1 for a single text, 0 when absent.
int text_id_count(int id);
// The group-1 name of an object id.
const basic_string_t<char>& name_of(int id);
// Element k of the group-1 name array of an id (0: the name; empty when absent).
const basic_string_t<char>& battle_name_at(int id, int index);
// The group-3 name of an element (0 to 2).
const basic_string_t<char>& group3_name(int element);

// A format from data filled with the arguments; the format as written when they do not match.
std::string checked_format(std::string_view format, std::initializer_list<format_arg_t> args);
// checked_format of the btText group-0 text of an id.
basic_string_t<char> text_id_format(int id, std::initializer_list<format_arg_t> args);

}  // namespace sorvane::camp
