// Putting a condition on a unit: the unit's entries of the condition with their length, the drawn
// and adjusted length with the side effects of a new condition (cancelled conditions, the hold link
// of 0x24000007), the full application of an effect with the wear-down of the player's weapons, its
// log lines and the presentation of the change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/logic/condition_rules.h"

namespace sorvane::data {
struct condition_entry_t;
}
namespace sorvane::battle::act {
class action_t;
class subject_t;
}  // namespace sorvane::battle::act
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class target_t;

// What putting a condition on a unit did.
struct applied_condition_t {
  bool added = false;                    // the unit did not hold the condition before
  std::vector<std::int32_t> conditions;  // the unit's condition ids afterwards, sorted
};

// The unit operation: the condition's entries join the unit with the length (each source keeping
// its strongest grant). One condition leaves a unit by unit_t::remove_condition.
applied_condition_t add_condition_entries(unit::unit_t& unit, const condition_view_t& condition, std::int32_t length);
// Every entry the predicate picks leaves the unit, whose derived values are then worked out again;
// whether any left.
bool remove_condition_entries_if(unit::unit_t& unit, const std::function<bool(const data::condition_entry_t&)>& pick);

// Applies the condition: the length drawn from the target's length row when it is drawn_length, the
// bonuses and doubling, the entries; for a new condition the party's record of who held or put to
// sleep, the cancelled conditions, the hold link of 0x24000007. A target whose 0x24000006 came or
// went joins the displaced units, whose view the turn refreshes after the action.
applied_condition_t apply_condition(unit::unit_t& target, const condition_view_t& condition, int variant,
                                    std::int32_t length, std::int32_t bonus, unit::unit_t* user);

// A condition given by a rule rather than by an effect (kin of a fallen unit, a side trip): applied
// with no user, its length drawn from the condition's row for the unit's side.
applied_condition_t apply_param_change(unit::unit_t& unit, const condition_view_t& condition);

// The battle text of a condition change of the unit: A and B say whether the condition is in the
// two lists (sorted); empty without A or for a condition without text.
std::string condition_text(const unit::unit_t& unit, std::int32_t condition_id, const std::vector<std::int32_t>& list_a,
                           const std::vector<std::int32_t>& list_b);

// The presentation of a change of the target's conditions: a new 0x24000006 turns it at random, the
// condition's text is logged (with text), its text code joins the lines the subject says (with list_mode,
// when the unit's record lets it speak its reactions), the target's passives are due and the stat
// changes of its changed conditions are presented.
void present_condition_change(act::subject_t& subject, act::action_t& order, target_t& target,
                              const condition_view_t& condition, const std::vector<std::int32_t>& previous, bool text,
                              bool list_mode = false);

// What an effect hands to add_condition besides the condition.
struct condition_use_t {
  int variant = 0;
  std::int32_t length = drawn_length;
  std::int32_t bonus = 0;
  std::string before;      // logged first when not empty
  std::string after;       // logged when the condition was added
  bool list_mode = false;  // the text code of the change joins the lines the subject says
};

// The full application of an effect's condition on the target, presented on the subject. The
// wear-down (0x24000014) adds no condition: on the player it wears down each worn weapon that can
// still wear down, with text 101. A new 0x24000008 on an NPC resets its passive-28 count; a new
// 0x24000009 from a unit of its own side group (player, valets, others) keeps it from a second cycle
// this turn. Answers whether the condition was added (or a weapon worn down).
bool add_condition(act::action_t& order, act::subject_t& subject, target_t& user, target_t& target,
                   const condition_view_t& condition, const condition_use_t& use);

}  // namespace sorvane::battle::logic
