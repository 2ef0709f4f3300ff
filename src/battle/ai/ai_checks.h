// The AI's usefulness checks: before a computer-driven unit commits to an action, every effect row of
// the action is asked, for each unit the action would reach, whether it would do any good there. A
// check answers use, veto, no gain or skip (check_result); two drivers run a check over the units of
// each direction or over one target, judging a unit once per effect row through a memo. Here too are
// the checks of the rows that belong to no effect class of their own (combine, forget an item, alert,
// drop items, end the alert, loss, lay traps, lay traps in front, usage rate).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "battle/logic/check_result.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class effect_record_t;

// A unit a direction would reach (null allowed: no unit there).
struct ai_candidate_t {
  unit::unit_t* unit = nullptr;
};

// One direction the AI weighs: its candidates and the number of them found worth it.
struct direction_entry_t {
  int direction = 0;
  int count = 0;
  std::vector<ai_candidate_t> candidates;
};

// The one target of a single-target evaluation; usable is set when the target is worth it.
struct target_slot_t {
  unit::unit_t* unit = nullptr;
  bool usable = false;
};

// The answers already given for one effect row, by unit.
using check_memo_t = std::map<const unit::unit_t*, check_result>;
// The directions vetoed during one evaluation.
using veto_set_t = std::set<int>;

// (acting unit, candidate unit, effect row, earlier answer code) -> answer. The earlier answer is 0
// for the first judged candidate of a direction, then 1 after a use and 2 after a veto or no gain.
using usefulness_check_t =
    std::function<check_result(unit::unit_t&, unit::unit_t&, const effect_record_t&, std::int32_t)>;

// Skip for no unit or a unit the row's target-kind rule excludes; else the memoised answer; else
// the check's answer, memoised.
check_result check_target_once(unit::unit_t& acting, const ai_candidate_t& candidate, const effect_record_t& record,
                               check_memo_t& memo, const usefulness_check_t& check, std::int32_t earlier);

// Runs the check over every direction's candidates with the acting unit turned to that direction
// (its facing restored after); shuffle judges a shuffled copy of a direction's candidates on the
// acting unit's AI stream 2. True when at least one candidate was judged.
bool check_directions(unit::unit_t& acting, std::vector<direction_entry_t>& entries, const effect_record_t& record,
                      check_memo_t& memo, const usefulness_check_t& check, veto_set_t* vetoes, bool shuffle);

// The check over the one target: true when the target is usable.
bool check_single_target(unit::unit_t& acting, target_slot_t& slot, const effect_record_t& record, check_memo_t& memo,
                         const usefulness_check_t& check, veto_set_t* vetoes);

// The checks of the rows without an effect class of their own.
check_result check_combine(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_forget_item(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_alert(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_drop_items(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_dealert(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_loss(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_add_trap(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
check_result check_add_trap_fr(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);
// The usage rate of a row (btParam "usage-rate" of its action id): the unit's HP, its distance to the
// player, its living friends and the floor's traps against one draw of its AI stream 0.
check_result check_usage_rate(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record,
                              std::int32_t earlier);

}  // namespace sorvane::battle::logic
