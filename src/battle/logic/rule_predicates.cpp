// The passive predicates of the battle rules.
#include "battle/logic/rule_predicates.h"

#include <algorithm>

#include "battle/unit/unit.h"
#include "core/random/xorshift.h"
#include "data/record_tables.h"
#include "data/stats/unit_stats.h"

namespace sorvane::battle::logic {

namespace {
constexpr std::size_t keys_at = 16;
// The double that passive_double reads starts at this same offset and covers values 0 and 1, so a
// row holds either the double or those two floats.
constexpr std::size_t values_at = 32;

std::uint8_t byte_at(const data::passive_record_t& row, std::size_t offset) { return row.at<std::uint8_t>(offset); }
}  // namespace

std::int32_t passive_key(const data::passive_record_t& row, int index) {
  return row.at<std::int32_t>(keys_at + 4 * static_cast<std::size_t>(index));
}

float passive_value(const data::passive_record_t& row, int index) {
  return row.at<float>(values_at + 4 * static_cast<std::size_t>(index));
}

double passive_double(const data::passive_record_t& row) { return row.at<double>(values_at); }

data::passive_predicate_t range_replacement(std::int32_t effect_id, std::int32_t& range, bool& flag) {
  // The outputs are captured by reference and must outlive the walk. The first matching row ends
  // it, so later rows for the same id cannot overwrite the result.
  return [effect_id, &range, &flag](const data::passive_record_t& row) {
    if (passive_key(row, 0) != effect_id) return false;
    range = passive_key(row, 1);
    flag = passive_key(row, 2) == 0;
    return true;
  };
}

data::passive_predicate_t id_replacement(std::int32_t id, std::int32_t& out, bool& flag) {
  return [id, &out, &flag](const data::passive_record_t& row) {
    if (passive_key(row, 0) != id) return false;
    out = passive_key(row, 1);
    // The flag has the opposite sense to the one in range_replacement: a zero key2 gives false
    // here and true there.
    flag = passive_key(row, 2) != 0;
    return true;
  };
}

data::passive_predicate_t ai_flag_set() {
  return [](const data::passive_record_t& row) { return (passive_key(row, 0) & 0x2) != 0; };
}

data::passive_predicate_t or_flags(std::int32_t& mask) {
  return [&mask](const data::passive_record_t& row) {
    mask |= passive_key(row, 0);
    // Returning false even after a contribution makes the walk reach the remaining rows; returning
    // true would leave out their bits.
    return false;
  };
}

data::passive_predicate_t clear_target_mask(std::uint8_t (&mask)[2], bool with_bit1) {
  return [&mask, with_bit1](const data::passive_record_t& row) {
    const std::uint8_t low = byte_at(row, keys_at);
    const std::uint8_t second = byte_at(row, keys_at + 1);
    const std::uint8_t first_bits = with_bit1 ? 0x3A : 0x38;
    // The row's bits are cut to first_bits before clearing, so without with_bit1 a row cannot
    // touch bit 1 of the caller's mask. For example, 0x3A with a row byte of 0x1A leaves 0x20.
    // Bits are only ever cleared, so the order of the rows does not matter.
    mask[0] = static_cast<std::uint8_t>(mask[0] & ~(low & first_bits));
    mask[1] = static_cast<std::uint8_t>(mask[1] & ~(second & 0x0F));
    return false;
  };
}

data::passive_predicate_t byte17_bit0_set() {
  return [](const data::passive_record_t& row) { return (byte_at(row, keys_at + 1) & 0x1) != 0; };
}

data::passive_predicate_t double_total(double& total) {
  return [&total](const data::passive_record_t& row) {
    total += passive_double(row);
    return false;
  };
}

data::passive_predicate_t length_bonus(std::int32_t condition_id, std::int32_t& bonus) {
  return [condition_id, &bonus](const data::passive_record_t& row) {
    // The walk makes one call per count unit, so a passive with a count of 2 adds key1 twice.
    if (passive_key(row, 0) == condition_id) bonus += passive_key(row, 1);
    return false;
  };
}

data::passive_predicate_t value1_extremes(extremes_t& extremes) {
  return [&extremes](const data::passive_record_t& row) {
    extremes.see(passive_value(row, 1));
    return false;
  };
}

data::passive_predicate_t class_extremes(std::int32_t id, std::uint8_t flags, extremes_t& extremes) {
  return [id, flags, &extremes](const data::passive_record_t& row) {
    const std::int32_t key1 = passive_key(row, 1);
    const std::int32_t key0 = passive_key(row, 0);
    const bool named = key1 == any_key || key1 == id;
    // With flags of 0x3, rows with key0 of 1 and of 3 both match; a key0 of any other value never
    // does.
    const bool class_match = (key0 == 1 && (flags & 0x1) != 0) || (key0 == 3 && (flags & 0x2) != 0);
    if (named && class_match) extremes.see(passive_value(row, 1));
    return false;
  };
}

data::passive_predicate_t drain_total(const drain_capture_t& capture) {
  return [capture](const data::passive_record_t& row) {
    if (passive_key(row, 0) != 0 && !capture.any_switch) return false;
    double chance = passive_value(row, capture.value_index);
    // A chance of 0.5 with key2 of 50 becomes 0.25. The scaling comes before the tests below, so
    // it can turn a certain entry into one that has to be drawn.
    if (capture.scale_switch) chance *= passive_key(row, 2) / 100.0;
    bool counts = chance >= 1.0;
    // The random word is drawn only for chances strictly between 0 and 1, so certain and
    // impossible entries leave the sequence as it was. A chance of 0.25 counts when the draw is
    // below 536870912.
    if (chance > 0.0 && chance < 1.0) counts = chance > Xorshift::xorshift_t<32>::draw(*capture.state) / 2147483648.0;
    // A key1 of 20 with damage of 150 adds 30 to the running total. The capture is copied but its
    // pointers are not followed until here and at the draw, so their targets must outlive the
    // walk.
    if (counts) *capture.drained += passive_key(row, 1) * capture.damage / 100.0;
    return false;
  };
}

data::passive_predicate_t resistance(std::int32_t condition_id, bool covered_by_any, int side_kind, double& sum) {
  return [condition_id, covered_by_any, side_kind, &sum](const data::passive_record_t& row) {
    const std::int32_t key0 = passive_key(row, 0);
    if (!((key0 == any_key && covered_by_any) || key0 == condition_id)) return false;
    const double value = passive_value(row, side_kind);
    // The value is added before the stop test, so the row that ends the walk is part of the sum.
    // The test looks at the single value: two rows of 0.6 bring the sum to 1.2 without stopping.
    sum += value;
    return value >= 1.0;
  };
}

data::passive_predicate_t limited_total(std::int32_t& total, std::int32_t& sum, std::int32_t& minimum) {
  return [&total, &sum, &minimum](const data::passive_record_t& row) {
    // Each row brings its own ceiling in key2, and the subtraction is done in 64 bits because it
    // could overflow 32. With a total of 8, key1 of 5 and key2 of 10, the room is 2, so 2 is
    // added. A ceiling already passed gives negative room, which becomes 0 and never lowers the
    // total.
    const std::int64_t room = static_cast<std::int64_t>(passive_key(row, 2)) - total;
    const std::int64_t v = std::max<std::int64_t>(0, std::min<std::int64_t>(room, passive_key(row, 1)));
    if (v > 0) {
      total = static_cast<std::int32_t>(total + v);
      sum = static_cast<std::int32_t>(sum + v);
    }
    // The minimum takes key0 even from a row that added nothing.
    minimum = std::min(minimum, passive_key(row, 0));
    return false;
  };
}

data::passive_predicate_t shown_id(std::int32_t record_id, std::int32_t& shown) {
  return [record_id, &shown](const data::passive_record_t& row) {
    if (passive_key(row, 0) != record_id) return false;
    shown = passive_key(row, 1);
    return true;
  };
}

// This is the reverse lookup of shown_id: it matches on key1 and hands back key0.
data::passive_predicate_t id_of_key1(std::int32_t id, std::int32_t& out) {
  return [id, &out](const data::passive_record_t& row) {
    if (passive_key(row, 1) != id) return false;
    out = passive_key(row, 0);
    return true;
  };
}

data::passive_predicate_t key1_is(std::int32_t id) {
  return [id](const data::passive_record_t& row) { return passive_key(row, 1) == id; };
}

data::passive_predicate_t key1_with_condition(std::int32_t id, const unit::unit_t& unit) {
  return [id, &unit](const data::passive_record_t& row) {
    if (passive_key(row, 1) != id) return false;
    const bool present = unit.has_condition(passive_key(row, 0));
    // A non-zero key2 asks for the condition to be present, and zero asks for it to be absent.
    return passive_key(row, 2) != 0 ? present : !present;
  };
}

data::passive_predicate_t counter_chance(const unit::unit_t& unit, double& sum) {
  return [&unit, &sum](const data::passive_record_t& row) {
    const std::int32_t key0 = passive_key(row, 0);
    const std::int32_t key1 = passive_key(row, 1);
    // A key of 0 switches its test off, so a row with both keys 0 always counts. When both are
    // set, the blocking condition in key1 wins over the required one in key0.
    if (key1 != 0 && unit.has_condition(key1)) return false;
    if (key0 != 0 && !unit.has_condition(key0)) return false;
    sum += passive_value(row, 0);
    return false;
  };
}

data::passive_predicate_t extra_range_cells(
    const std::array<std::int32_t, 3>& worn,
    const std::function<std::vector<horizontal_t<int>>(std::int32_t range)>& cells_of_range,
    std::vector<horizontal_t<int>>& cells) {
  return [worn, cells_of_range, &cells](const data::passive_record_t& row) {
    if (!data::signs_match(worn, {passive_key(row, 0), passive_key(row, 1), passive_key(row, 2)})) return false;
    bool added = false;
    for (const horizontal_t<int>& cell : cells_of_range(passive_key(row, 3))) {
      // The search also sees cells pushed a moment ago, so a cell listed twice by the range goes
      // in once.
      if (std::find(cells.begin(), cells.end(), cell) != cells.end()) continue;
      cells.push_back(cell);
      added = true;
    }
    // A matching row whose cells are all held already gives false, so the walk moves on to a later
    // row that may still widen the list.
    return added;
  };
}

data::passive_predicate_t try_condition(
    const std::function<bool(const data::condition_record_t&, std::int32_t strength)>& add_condition, bool& added,
    std::int32_t* pending) {
  return [add_condition, &added, pending](const data::passive_record_t& row) {
    const std::int32_t id = passive_key(row, 0);
    const data::condition_record_t condition = data::find_condition_record(id);
    if (!condition || condition.id() != id) return false;
    if (!add_condition(condition, passive_key(row, 1))) return false;
    added = true;
    // Only a pending state of 0 is moved to 2. Other values stay, and a second success finds 2 and
    // changes nothing.
    if (pending != nullptr && *pending == 0) *pending = 2;
    return false;
  };
}

data::passive_predicate_t key0_in(const std::vector<std::int32_t>& ids) {
  // The ids are held as a copy, so the predicate does not depend on the caller's vector; an empty
  // list matches no row.
  return [ids](const data::passive_record_t& row) {
    return std::find(ids.begin(), ids.end(), passive_key(row, 0)) != ids.end();
  };
}

}  // namespace sorvane::battle::logic
