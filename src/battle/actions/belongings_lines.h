// Battle-log lines that name belongings: the item placeholder filled with an item's name (and its
// count when that is not 1), and a line naming an item as it was before a change and as it is after.
#pragma once

#include <cstdint>
#include <string>

#include "battle/text/bt_message.h"
#include "data/state/item.h"

namespace sorvane::battle::logic {

// Fills the message's next item placeholder with the item's name with count.
bt_message_t& fill_item(bt_message_t& message, const data::item_t& item);
// The message with <item> the item's name with count.
std::string item_message_line(std::int32_t message, const data::item_t& item);

}  // namespace sorvane::battle::logic
