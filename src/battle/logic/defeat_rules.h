// The rules engine's steps for the defeats and rewards of an action use: the defeat handling of a
// fallen unit's class (the settlement, the player's battle result, a valet's departure; a user that
// fell in its own use has the first target it met as the cause), the acting unit's defeat check,
// the reward listeners of an enemy that leaves the field, and the presentation of a target's pending
// stat changes (what its conditions became since the use began).
#pragma once

#include <cstdint>

#include "battle/logic/use_rules.h"

namespace sorvane::battle::logic {

// The defeat handling of a fallen unit's class: the battle result for the player, a valet's
// departure, the settlement with the use's record as cause for a unit outside the party; a user that
// fell in its own use has the first target it met as the cause. Always false (no special result).
bool class_defeat_handling(act::action_t& action, defeat_batch_t& batch, unit::unit_t& unit, int kind);
// The defeat check of the acting unit after the stages (its fall settled with the batch's cause
// and kind); true for the special result.
bool defeat_check(act::action_t& action, defeat_batch_t& batch, unit::unit_t& user);
// The reward listeners of an enemy that left the field without a defeat, with its reward value.
void use_reward_listeners(act::action_t& action, unit::unit_t& unit, std::int32_t value);
// Presents the target's pending stat changes: its conditions now against its before-state.
void present_stat_changes(act::action_t& action, target_t& target);

}  // namespace sorvane::battle::logic
