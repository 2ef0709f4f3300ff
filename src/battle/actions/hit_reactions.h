// What becomes of a target after a hit when a passive of the damaged unit asked for a change of
// shape: it turns into another unit (passive 81), gives way to the units it calls (passive 48) or
// splits into smaller units (passive 49). Each step puts the new units around the target's cells
// and, when at least one was made, takes the target off the field: its actor is erased and its
// subject marked defeated with an unset cause, which the use settles as a departure.
#pragma once

#include <memory>

namespace sorvane::battle::act {
class action_t;
class subject_t;
}  // namespace sorvane::battle::act
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class target_t;

// Each answers the first unit it made, or null when it made none (the target then stays).
std::shared_ptr<unit::unit_t> apply_transform(target_t& target, act::action_t& action, act::subject_t& subject);
std::shared_ptr<unit::unit_t> apply_call(act::subject_t& subject, act::action_t& action, target_t& target);
std::shared_ptr<unit::unit_t> apply_split(act::subject_t& subject, act::action_t& action, target_t& target);

// Every reaction the target's record holds, in the order transformation, call, split; the first unit
// made replaces the target.
std::shared_ptr<unit::unit_t> run_hit_reactions(act::action_t& action, act::subject_t& subject, target_t& target);

}  // namespace sorvane::battle::logic
