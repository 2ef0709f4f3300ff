// Battle-log lines that name belongings: a message whose item placeholder holds an item's name (and
// its count when that is not 1).
#pragma once

#include <cstdint>
#include <string>

#include "battle/text/bt_message.h"
#include "data/state/item.h"

namespace sorvane::battle::logic {

// The message with <item> the item's name with count.
std::string item_message_line(std::int32_t message, const data::item_t& item);

}  // namespace sorvane::battle::logic
