// The steps of an action use whose bodies belong to later parts of the battle: the defeat handling
// of a fallen unit's class, the acting unit's defeat check and the reward listeners (defeats and
// rewards), the pending stat changes of a target, the target reactions (transformation, giving way,
// splitting) and the death aftermath. The use calls them through these slots, which stay empty until those parts fill
// them; an empty slot does nothing, reports nothing special and logs once that its part is not built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/actions/effect_record.h"

namespace sorvane::battle {
class system_t;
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

// The defeats of one use: the settled units and what they call for afterwards.
struct defeat_batch_t {
  std::vector<std::shared_ptr<unit::unit_t>> defeated;
  bool aftermath = false;   // a unit whose enemy_flags has bit 1 went down
  bool valet_down = false;  // a valet went down
  system_t* system = nullptr;
  effect_record_t record;  // the effective record of the use
  // The acting unit and the cause of its own defeat: the first target the use met, the unit that
  // answered it (a retaliation, damage turned back); the defeat kind a settled cause gives (0 or 4).
  unit::unit_t* user = nullptr;
  std::shared_ptr<unit::unit_t> user_cause;
  int user_kind = 0;
};

// Settles the unit as defeated in the use: it joins the batch (the aftermath and valet flags
// follow its flags), leaves the field (its actor erased, out of the battle's units) and goes to the
// defeat handling of its class; true for the special result.
bool settle_defeated(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind);

struct use_later_hooks_t {
  // The defeat handling of the unit's class (player, valet or enemy) with the defeat kind (0, 4 or
  // 5), after the use took the unit off the field; true for the special result of the settlement.
  std::function<bool(act::action_t&, defeat_batch_t&, unit::unit_t&, int kind)> defeat_handling;
  // The defeat check of the acting unit after the stages (its fall settled with the batch's cause
  // and kind); true for the special result.
  std::function<bool(act::action_t&, defeat_batch_t&, unit::unit_t&)> defeat_check;
  // The reward listeners of an enemy that left the field without a defeat, with its reward value.
  std::function<void(act::action_t&, unit::unit_t&, std::int32_t value)> reward_listeners;
  // Presents the target's pending stat changes: its conditions now against its before-state.
  std::function<void(act::action_t&, target_t&)> apply_stat_changes;
  // The target reactions recorded on the target (transformation by passive 81, the passive-48 and
  // passive-49 reactions), in that order; answers the unit that replaces the target, or null.
  std::function<std::shared_ptr<unit::unit_t>(act::action_t&, act::subject_t&, target_t&)> target_reactions;
  // The death aftermath of the use's settled defeats.
  std::function<void(act::action_t&, defeat_batch_t&)> death_aftermath;
};

use_later_hooks_t& use_later_hooks();

// The slots called, each an empty slot noted once.
bool run_defeat_handling(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind);
bool run_defeat_check(act::action_t& action, defeat_batch_t& batch, unit::unit_t& user);
void run_reward_listeners(act::action_t& action, unit::unit_t& unit, std::int32_t value);
void run_apply_stat_changes(act::action_t& action, target_t& target);
std::shared_ptr<unit::unit_t> run_target_reactions(act::action_t& action, act::subject_t& subject, target_t& target);
void run_death_aftermath(act::action_t& action, defeat_batch_t& batch);

}  // namespace sorvane::battle::logic
