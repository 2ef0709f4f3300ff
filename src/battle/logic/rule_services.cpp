/*
 * Wraps numbers into ranges, trims CP932 text, and looks up a unit's party slot, money room and
 * hug partners. The functions do not call one another and hold no state of their own, though
 * refresh_latest_result hands out a shared record for the caller to change.
 */
#include "battle/logic/rule_services.h"

#include <limits>

#include "battle/system/party_queries.h"
#include "battle/unit/enemy_unit.h"
#include "core/codepage.h"

namespace sorvane::battle::logic {

std::int32_t wrap_into(std::int32_t value, std::int32_t low, std::int32_t high) {
  const std::int64_t d = static_cast<std::int64_t>(high) - low;
  if (d == 0) return low;  // an empty range has nothing to wrap into
  std::int64_t b = static_cast<std::int64_t>(value) - low;
  // Lifts a negative distance to zero or above, since % would keep its sign. For -7 in [0, 5), b /
  // d is -1, so 2 * 5 is added and the result is 3.
  if (b < 0) b += (1 - b / d) * d;
  return static_cast<std::int32_t>(low + b % d);
}

void trim_right(basic_string_t<char>& text) {
  const std::string_view view = text.view();
  std::size_t end = 0;  // just past the last character that is not a space
  // The scan must run forwards, because the second byte of a double-byte character cannot be told
  // from a single-byte one when read from the end.
  for (std::size_t i = 0; i < view.size();) {
    const auto byte = static_cast<unsigned char>(view[i]);
    const bool wide = is_cp932_lead_byte(byte) && i + 1 < view.size();
    const std::size_t width = wide ? 2 : 1;
    const bool space = wide ? (byte == 0x81 && static_cast<unsigned char>(view[i + 1]) == 0x40) : byte == ' ';
    i += width;
    if (!space) end = i;
  }
  if (end != view.size()) text = basic_string_t<char>::create(view.substr(0, end));
}

std::int32_t party_order_value(const unit::unit_t& unit) {
  constexpr std::int32_t none = std::numeric_limits<std::int32_t>::min();
  if ((unit.type & 0x01u) != 0) return -1;
  if ((unit.type & 0xFFu) == 0 || unit.owner() == nullptr) return none;
  return party_slot_of(*unit.owner(), unit, none);
}

std::int32_t enemy_counter_room(const unit::enemy_unit_t& enemy) {
  const unit::enemy_level_record_t& record = enemy.level_record();
  // A negative amount counts as 0; subtracting it from the maximum below would overflow.
  const std::int32_t carried = record.has_money && record.money >= 0 ? record.money : 0;
  return std::numeric_limits<std::int32_t>::max() - carried;
}

std::shared_ptr<unit::unit_t> hug_second_unit(const unit::unit_t& unit) {
  return unit.hug ? unit.hug->second.lock() : nullptr;
}

std::shared_ptr<unit::unit_t> hug_first_unit(const unit::unit_t& unit) {
  const std::shared_ptr<unit::hug_t> hug = unit.hugged.lock();
  return hug ? hug->first.lock() : nullptr;
}

data::latest_result_t& refresh_latest_result() { return data::latest_result_item().get_mutable(); }

void set_result_code_one(data::latest_result_t& record) { record.result = 1; }

}  // namespace sorvane::battle::logic
