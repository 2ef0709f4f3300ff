// The passive predicates of the battle rules: small callables handed to the passive queries, one
// call per entry and count unit, the walk ending at the first true. Each holds references to values
// of the asking rule and writes them only where its kind says; a walk that finds nothing leaves
// them as they were. Named by what the asking rule wants of the kind.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "battle/logic/attack_numbers.h"
#include "data/items/passive_index.h"
#include "data/records.h"
#include "stratum/horizontal.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// A key of 0x80000000 in a passive row means any.
inline constexpr std::int32_t any_key = static_cast<std::int32_t>(0x80000000u);

// The parameter area of a btPassive row: key0 to key3 (int32 at 16 to 28), value 0 to 3 (float32 at
// 32 to 44) and the double at 32 to 39.
std::int32_t passive_key(const data::passive_record_t& row, int index);
float passive_value(const data::passive_record_t& row, int index);
double passive_double(const data::passive_record_t& row);

// Kind 104: key0 is the effect record's id; writes key1 into the range and (key2 == 0) into the
// flag; stops.
data::passive_predicate_t range_replacement(std::int32_t effect_id, std::int32_t& range, bool& flag);
// Kind 106: key0 is the id; writes key1 and (key2 != 0); stops.
data::passive_predicate_t id_replacement(std::int32_t id, std::int32_t& out, bool& flag);
// Kind 25, the AI check: bit 1 of key0; stops.
data::passive_predicate_t ai_flag_set();
// Kind 25, the skill check: ORs key0 into the mask; never stops.
data::passive_predicate_t or_flags(std::int32_t& mask);
// Kind 25, the target masks: bits 3 to 5 of byte 16 (with_bit1: also bit 1) clear the same bits of
// mask[0], bits 0 to 3 of byte 17 those of mask[1]; never stops.
data::passive_predicate_t clear_target_mask(std::uint8_t (&mask)[2], bool with_bit1);
// Kind 25, unit_passive25_ok: bit 0 of byte 17; stops.
data::passive_predicate_t byte17_bit0_set();
// Kind 15: adds the double at 32 to 39 to the total; never stops.
data::passive_predicate_t double_total(double& total);
// Kind 111: key0 is the condition's id: adds key1 to the length bonus; never stops.
data::passive_predicate_t length_bonus(std::int32_t condition_id, std::int32_t& bonus);
// Kind 7: value 1 seen by the extremes (negative lowers the minimum, else raises the maximum);
// never stops.
data::passive_predicate_t value1_extremes(extremes_t& extremes);
// Kind 6: an entry applies when key1 is any or the id, and key0 is 1 with bit 0 of the flags or 3
// with bit 1; its value 1 is seen as by kind 7; never stops.
data::passive_predicate_t class_extremes(std::int32_t id, std::uint8_t flags, extremes_t& extremes);

// Kind 19, the drain: what the asking rule captures.
struct drain_capture_t {
  bool any_switch = false;    // entries with key0 != 0 apply
  bool scale_switch = false;  // the chance is multiplied by key2 / 100
  int value_index = 0;        // which value is the chance
  double damage = 0.0;
  double* drained = nullptr;       // the running total
  std::uint32_t* state = nullptr;  // the 32-bit xorshift word drawn for chances in (0, 1)
};
data::passive_predicate_t drain_total(const drain_capture_t& capture);

// Kind 3: applies when key0 is the condition's id, or any with bit 7 of byte 42 of its btCondition
// record; adds value `side_kind` to the resistance; stops when that value is 1 or more.
data::passive_predicate_t resistance(std::int32_t condition_id, bool covered_by_any, int side_kind, double& sum);
// Kind 14: v = max(0, min(key2 - total, key1)); v > 0 adds v to the total and the sum; the minimum
// becomes min(minimum, key0); never stops.
data::passive_predicate_t limited_total(std::int32_t& total, std::int32_t& sum, std::int32_t& minimum);
// Kind 112: key0 is the shown record's id: the shown id becomes key1; stops.
data::passive_predicate_t shown_id(std::int32_t record_id, std::int32_t& shown);
// Kind 116, the use step: key1 is the id: writes key0; stops.
data::passive_predicate_t id_of_key1(std::int32_t id, std::int32_t& out);
// Kind 116, the AI form: key1 is the id; stops.
data::passive_predicate_t key1_is(std::int32_t id);
// Kind 116 against a unit's conditions: key1 is the id and key0 is absent from them, or, with key2
// non-zero, present.
data::passive_predicate_t key1_with_condition(std::int32_t id, const unit::unit_t& unit);
// Kind 90, the counter chance: an entry counts unless (key1 != 0 and the unit has condition key1)
// or (key0 != 0 and it lacks condition key0); a counting entry adds value 0; never stops.
data::passive_predicate_t counter_chance(const unit::unit_t& unit, double& sum);

// Kind 59: the signs of key0 to key2 match the worn triple (data::signs_match) and the range record
// named by key3 adds at least one cell the list does not hold yet (the new cells are merged in);
// stops.
data::passive_predicate_t extra_range_cells(
    const std::array<std::int32_t, 3>& worn,
    const std::function<std::vector<horizontal_t<int>>(std::int32_t range)>& cells_of_range,
    std::vector<horizontal_t<int>>& cells);
// Kinds 114 and 120: key0 names a btCondition record (the first not below it, accepted when the ids
// match), tried with strength key1; a success sets the flag and, with a pending state that is still
// 0 (kind 120), makes it 2; never stops.
data::passive_predicate_t try_condition(
    const std::function<bool(const data::condition_record_t&, std::int32_t strength)>& add_condition, bool& added,
    std::int32_t* pending);
// Kind 118, the list form: key0 is one of the ids; stops.
data::passive_predicate_t key0_in(const std::vector<std::int32_t>& ids);

}  // namespace sorvane::battle::logic
