// The shared rules of adding a condition.
#include "battle/logic/condition_rules.h"

#include <algorithm>
#include <array>
#include <utility>

#include "battle/logic/dungeon_streams.h"
#include "core/log.h"

namespace sorvane::battle::logic {

namespace {
constexpr std::size_t cancelled_at = 4;
constexpr std::size_t lengths_at = 16;
constexpr int length_rows = 6;  // three side kinds by two variants
constexpr std::size_t same_bonus_at = 40;
constexpr std::size_t other_bonus_at = 41;
constexpr std::int16_t unlimited_end = 0x7FFF;
constexpr std::uint8_t fixed_length = 0x20;
constexpr std::uint8_t special_side_row = 0x02;
constexpr std::int32_t doubled_condition = 0x24000008;

// Each row is a pair of 16-bit ends: row 4, end 1 is read at 16 + 16 + 2 = 34. The six rows fill
// bytes 16 to 39, right up to the bonuses. A row out of range gives 0 for both ends, so the draw
// above it returns 0 without using the stream.
std::int32_t length_end(const data::condition_record_t& record, int row, int end) {
  if (row < 0 || row >= length_rows) return 0;
  const std::int16_t value =
      record.at<std::int16_t>(lengths_at + 4 * static_cast<std::size_t>(row) + 2 * static_cast<std::size_t>(end));
  return value == unlimited_end ? unlimited_length : value;
}

// a + b held within the int range; an unlimited a stays unlimited.
std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
  // Only a is tested, so the running length must be passed first and the bonus second.
  if (a == unlimited_length) return a;
  // The sum is taken in 64 bits so that it cannot overflow before the clamp.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The message after each base is used as well, for a change outside list B, so an entry needs two
// consecutive messages. Conditions may share a base, as 0x2400000B and 0x24000017 do with 73.
constexpr std::array<std::pair<std::int32_t, int>, 27> base_texts{{
    {0x24000001, 38},  {0x24000002, 41}, {0x24000003, 44},  {0x24000004, 47},  {0x24000005, 50}, {0x24000006, 53},
    {0x24000007, 197}, {0x24000008, 56}, {0x24000009, 59},  {0x2400000A, 64},  {0x2400000B, 73}, {0x2400000C, 67},
    {0x2400000D, 75},  {0x2400000E, 70}, {0x2400000F, 77},  {0x24000010, 79},  {0x24000011, 90}, {0x24000012, 191},
    {0x24000015, 61},  {0x24000017, 73}, {0x24000018, 77},  {0x2400001A, 219}, {0x2400001B, 82}, {0x2400001F, 240},
    {0x24000021, 243}, {0x24000022, 93}, {0x24000023, 279},
}};
}  // namespace

std::int32_t condition_view_t::cancelled(int index) const {
  return record.at<std::int32_t>(cancelled_at + 4 * static_cast<std::size_t>(index));
}
std::int32_t condition_view_t::length_min(int row) const { return length_end(record, row, 0); }
std::int32_t condition_view_t::length_max(int row) const { return length_end(record, row, 1); }
std::int8_t condition_view_t::same_side_bonus() const { return record.at<std::int8_t>(same_bonus_at); }
std::int8_t condition_view_t::other_side_bonus() const { return record.at<std::int8_t>(other_bonus_at); }

int side_kind_of(std::uint32_t enemy_flags) {
  if (enemy_flags == 0) return 0;
  return (enemy_flags & 0x2) != 0 ? 2 : 1;
}

int length_row(const condition_view_t& condition, int side_kind, int variant, bool special_floor) {
  if (variant != 0 && variant != 1) {
    ErrorPrintf("battle: condition %08X has no length row of variant %d; the rows of variant 0 are taken",
                static_cast<unsigned>(condition.id()), variant);
    variant = 0;
  }
  // The change of kind comes before the row is computed: kind 1 with variant 1 gives row 4, but
  // row 5 when the special floor and the flag apply.
  if (side_kind == 1 && special_floor && (condition.kind_flags() & special_side_row) != 0) side_kind = 2;
  return side_kind + 3 * variant;
}

std::int32_t draw_condition_length(const condition_view_t& condition, int row) {
  const std::int32_t low = condition.length_min(row);
  const std::int32_t high = condition.length_max(row);
  // Equal ends must not reach the stream, or a fixed length would shift later draws. This also
  // returns unlimited when both ends are unlimited.
  if (low == high) return low;
  return stream_uniform(dungeon_stream::length, low, high);
}

std::int32_t adjusted_length(const condition_view_t& condition, std::int32_t length, const length_bonus_t& bonus) {
  // A fixed length leaves here, so it escapes the doubling as well as the bonuses.
  if ((condition.rule_flags() & fixed_length) != 0) return length;
  if (length > 0) {
    // The floor covers the effect's bonus alone and comes before the side bonus: a length of 3
    // with a bonus of -5 becomes 1, and a side bonus of 2 then makes it 3. A length of 0 or less
    // takes neither.
    if (bonus.bonus != 0) length = std::max(saturating_add(length, bonus.bonus), 1);
    length = saturating_add(length, bonus.same_side ? condition.same_side_bonus() : condition.other_side_bonus());
  }
  // Doubling comes last, so the bonuses are doubled too: 3 after bonuses becomes 6.
  if (condition.id() == doubled_condition && bonus.doubled) length = saturating_add(length, length);
  return length;
}

std::optional<int> condition_base_text(std::int32_t condition_id) {
  for (const auto& [id, text] : base_texts) {
    if (id == condition_id) return text;
  }
  return std::nullopt;
}

std::optional<int> condition_text_id(std::int32_t condition_id, bool in_a, bool in_b) {
  // List B alone never gives a text. For 0x24000001 in list A, the result is 38 when also in B and
  // 39 when not.
  if (!in_a) return std::nullopt;
  const std::optional<int> base = condition_base_text(condition_id);
  if (!base) return std::nullopt;
  return in_b ? *base : *base + 1;
}

bool confusion_roll(double chance) { return stream_chance(dungeon_stream::confusion, chance); }

}  // namespace sorvane::battle::logic
