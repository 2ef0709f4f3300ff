// The shared rules of adding a condition that stand apart from the units: the length row of a
// target, the drawn length, the bonuses and doubling with unlimited lengths kept unlimited, the
// battle text of a change, and the confusion roll of a use.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "data/records.h"

namespace sorvane::battle::logic {

// A length end of 0x7FFF in a btCondition record: unlimited, the largest int.
inline constexpr std::int32_t unlimited_length = std::numeric_limits<std::int32_t>::max();
// The length that asks for a draw from the record's range.
inline constexpr std::int32_t drawn_length = std::numeric_limits<std::int32_t>::min();

// The fields of a btCondition row the rules read.
struct condition_view_t {
  data::condition_record_t record;

  std::int32_t id() const { return record.id(); }
  // Up to three conditions removed when this one takes hold (0: none).
  std::int32_t cancelled(int index) const;
  // {minimum, maximum} of the length row 0 to 5; 0x7FFF reads as unlimited.
  std::int32_t length_min(int row) const;
  std::int32_t length_max(int row) const;
  std::int8_t same_side_bonus() const;
  std::int8_t other_side_bonus() const;
  std::uint8_t rule_flags() const { return record.flags42(); }
  std::uint8_t kind_flags() const { return record.flags43(); }
};

// The side kind of a target from its enemy_flags: 0 when zero, 2 with bit 1, else 1.
int side_kind_of(std::uint32_t enemy_flags);
// The length row: the side kind (1 becomes 2 with kind flag 0x02 on a floor of mode 3) plus 3 times
// the variant. The record holds the rows of variants 0 and 1 only: another variant (a skill's or a
// passive's value) is logged and taken as 0, so no row past the record is read.
int length_row(const condition_view_t& condition, int side_kind, int variant, bool special_floor);
// The length of the row: equal ends give that value without a draw, else a uniform integer between
// them from the length stream. A row outside 0 to 5 has length 0.
std::int32_t draw_condition_length(const condition_view_t& condition, int row);

// What step 2 of applying a condition needs besides the length.
struct length_bonus_t {
  std::int32_t bonus = 0;  // the effect's bonus, added with a floor of 1
  bool same_side = false;  // the target stands on the user's side
  bool doubled = false;    // 0x24000008 on a target off the party side
};
// The length after the bonuses (unless the record fixes it with rule flag 0x20): a positive length
// takes the bonus with a floor of 1 and the side bonus; 0x24000008 off the party is doubled. An
// unlimited length stays unlimited and no sum overflows: it saturates at the largest int.
std::int32_t adjusted_length(const condition_view_t& condition, std::int32_t length, const length_bonus_t& bonus);

// The battle text id of the condition's base text (38 for 0x24000001, ...), none when it has none.
std::optional<int> condition_base_text(std::int32_t condition_id);
// The text id of a change: none without membership in list A; with A the base when also in list B,
// else the base plus 1; none for a condition without text.
std::optional<int> condition_text_id(std::int32_t condition_id, bool in_a, bool in_b);

// The confusion roll of a use that may be confused, with the chance (btConfig 29): confused at 1
// or more, never at 0 or less, else by a draw on the confusion stream.
bool confusion_roll(double chance);

}  // namespace sorvane::battle::logic
