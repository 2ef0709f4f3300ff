// The battle-log lines of a message: one line per variant of the btText message (group 2), each
// filled with a floor object, an item, a name, or left as it is, and kept when its text is not empty.
#pragma once

#include <cstdint>
#include <vector>

#include "core/basic_string.h"

namespace sorvane::data {
class item_t;
}

namespace sorvane::battle {

namespace unit {
class object_t;
}

using log_line_t = basic_string_t<char>;

void collect_message_lines(std::vector<log_line_t>& lines, std::int32_t message, const unit::object_t& object);
// item: its name as the player knows it, with its count.
void collect_message_lines(std::vector<log_line_t>& lines, std::int32_t message, const data::item_t& item);
// name: an encoded name id (a record id, or a name the name filler decodes).
void collect_message_lines(std::vector<log_line_t>& lines, std::int32_t message, std::int32_t name);
void collect_message_lines(std::vector<log_line_t>& lines, std::int32_t message);

}  // namespace sorvane::battle
