/*
 * Composes the line in a temporary message and returns an owned string.
 */
#include "battle/actions/belongings_lines.h"

namespace sorvane::battle::logic {

std::string item_message_line(std::int32_t message, const data::item_t& item) {
  return bt_message_t(message).fill_item(item).to_string().str();
}

}  // namespace sorvane::battle::logic
