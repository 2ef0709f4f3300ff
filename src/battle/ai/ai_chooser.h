// The action chooser of the units the AI drives (enemies and valets): from the unit's skill list,
// reshaped by its passives, every candidate gets a chance from its weight; the first that passes
// builds one option per direction, the options are filtered by the skill's flags and by whom they
// hit, and the best is performed. Its draws come from copies of the unit's AI streams 2 and 3; the
// real streams move on one step only after a performed action, so a unit that does not act keeps
// its draws for the next attempt.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/act/toppable.h"
#include "battle/ai/ai_candidates.h"
#include "battle/ai/ai_checks.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class warpable_t;

// What the battle step running an AI turn hands down: the step's extra orders, to which the
// aftermath of a performed use appends its follow-up (null: none).
struct ai_step_context_t {
  std::vector<std::shared_ptr<void>>* extra_orders = nullptr;
};

// Tries to have the unit use a skill now against the target (normally the player): the result of
// the use when one was performed, else 0. mode 2 is the second half of a double-speed turn;
// placement is the turn's placement record; keep_facing tries the unit's facing only.
int npc_try_action(unit::unit_t& unit, unit::unit_t* target, int mode, warpable_t& placement, bool keep_facing,
                   act::order_list& orders, ai_step_context_t& context);

// The target the unit faces among the targets of its chosen option: the only one; else, unless the
// unit is confused or its sight erratic, and when it is a valet or the skill is of the area kind, the
// best by the target order that is not the unit itself; otherwise a uniform pick on AI stream 1.
unit::unit_t* pick_faced_target(unit::unit_t& unit, const data::skill_record_t& skill,
                                const std::vector<unit::unit_t*>& targets);

}  // namespace sorvane::battle::logic
