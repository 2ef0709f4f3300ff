/*
 * Writes orders and their bindings as text; describe_orders ends each order's describe() with a
 * newline, so an empty list gives an empty string, and its entries must not be null.
 */
#include "battle/act/toppable.h"

namespace sorvane::battle::act {

std::string ids_text(const unit_ids& ids) {
  std::string text;
  for (const gameid::UNIT_ID id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

std::string toppable_t::describe_binding() const {
  // Unit 7 alone gives [7], the pair 7 and 9 gives [0|7,9], and the free form gives [0].
  std::string text = "[" + (units.empty() ? std::to_string(unit) : std::to_string(unit) + "|" + ids_text(units)) + "]";
  if ((flags & chained) != 0) text += " first";
  if ((flags & waited) != 0) text += " second";
  if (mode != 0) text += " join " + std::to_string(mode);
  return text;
}

std::string describe_orders(const order_list& list) {
  std::string text;
  for (const auto& order : list) text += order->describe() + "\n";
  return text;
}

}  // namespace sorvane::battle::act
