// Whether a condition may and does take hold on a unit (the resist roll on the side streams), and
// whether a use is confused (the confusion roll of a user with passive 26).
#pragma once

#include <cstdint>
#include <functional>

#include "battle/logic/condition_rules.h"
#include "data/state/item.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class context_t;

// The condition that wears down the player's weapons instead of taking hold.
inline constexpr std::int32_t wear_down_condition = 0x24000014;
// The hold of one unit on another.
inline constexpr std::int32_t hold_condition = 0x24000007;

// Whether a belonging is a weapon the wear-down reaches: record kind 7, worn by the active player
// and its value above minus btConfig int 9 (default 99).
bool wears_down(const data::item_t& item);

// Whether the condition can take hold on the target: never without a record or on a unit below 1 HP;
// the wear-down only on the player wearing a weapon that can still wear down; never on a unit whose
// record byte 70 has bit 1, on a valet under rule flag 0x04, on a unit with passive 38 under rule
// flag 0x08; the hold only when hold_linked (the target or the user already holds or is held) is
// false.
bool can_take_hold(unit::unit_t& target, const condition_view_t& condition, bool hold_linked);

// The take-hold roll. rate_only: the answer is rate >= 0. Otherwise the target's passive-3
// resistance (immune at a value of 1 or more), the party's repeat resist (btConfig 38), the rate when
// it decides (1 or -1), the user's passive-100 cut of the resistance, and the final roll on the
// target's side stream. The rate is asked only when the test reaches it: an effect's rate may draw on
// the effect-rate stream, which an immune or resisting target leaves untouched.
bool takes_hold(unit::unit_t& target, const condition_view_t& condition, unit::unit_t* user, bool rate_only,
                const std::function<std::int32_t()>& rate);

// The confusion of a use.
struct confusion_t {
  bool checked = false;
  bool confused = false;
};
confusion_t roll_confusion(unit::unit_t& user, const context_t& context);

}  // namespace sorvane::battle::logic
