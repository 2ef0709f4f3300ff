/*
 * Turns an HP change into a finished log line: damage_line picks the text by sign and drops the
 * sign, then number_line fills in unit, number and colour.
 */
#include "battle/actions/attack_lines.h"

#include <algorithm>
#include <cstdlib>

#include "battle/text/bt_message.h"
#include "core/codepage.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t damage_message = 23;
constexpr std::int32_t recovery_message = 26;

}  // namespace

std::string number_line(std::int32_t message, const unit::unit_t& unit, std::int32_t number) {
  return bt_message_t(message)
      .fill_unit(unit)
      .fill_num(number)
      .fill_col(string_cast_wide(damage_colour))
      .to_string()
      .str();
}

std::string damage_line(const unit::unit_t& unit, std::int32_t change) {
  // Widened first because -2147483648 has no positive 32-bit counterpart; it is shown as
  // 2147483647.
  const std::int64_t size = std::llabs(static_cast<std::int64_t>(change));
  const auto shown = static_cast<std::int32_t>(std::min<std::int64_t>(size, 2147483647));
  return number_line(change < 1 ? damage_message : recovery_message, unit, shown);
}

}  // namespace sorvane::battle::logic
