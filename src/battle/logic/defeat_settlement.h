// The settlement of a defeat: what the party earns when a unit falls (experience shared between
// the player and the party, youriki, money, DP and the valet gauge), the items the fallen unit
// carried and its random drops put on free cells next to it, youkon and kotodama left for the
// scripts, conditions its kin receive, the kill record, and the battle result when the player
// falls. Every gain is reported through the settlement listeners, so one set of rules serves the
// action being composed (log) and the turn's order list (play).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/toppable.h"
#include "battle/logic/settlement_listeners.h"
#include "data/records.h"
#include "data/state/item.h"
#include "stratum/horizontal.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// The defeat reasons the settlement tells apart: below 2 the party is rewarded; 5 a unit that
// leaves without a defeat (only the boss position and the kin conditions).
inline constexpr int reason_departed = 5;

// The killer's record when no killer unit is left: {record id, party byte, enemy byte}.
struct killer_record_t {
  std::int32_t id = 0;
  std::uint8_t party = 0;
  std::uint8_t enemy = 0;
};

// The settlement proper (the defeated unit already out of the battle's units). cause may be null.
void settle_defeat(unit::unit_t* killer, unit::unit_t& defeated, const data::skill_record_t* cause, int reason,
                   const settlement_listeners_t& listeners);
// The log set on the action, then the settlement.
void reward_listeners_log(act::action_t& action, unit::unit_t* killer, unit::unit_t& defeated,
                          const data::skill_record_t* cause, int reason, const horizontal_t<int>* position);
// The play set into the list, the settlement without cause, and the fallen unit's actor hidden
// (naming the unit twice when hide_twice is set or for reason 5).
void settle_defeat_play(act::order_list& list, unit::unit_t* killer, unit::unit_t& defeated, int reason,
                        bool hide_twice);
// The shorter settlement of an action that itself removes a unit.
void reward_listeners_play(act::action_t& action, unit::unit_t* killer, unit::unit_t& defeated, int reason);
// The battle result when the player falls (result 3), once.
void record_player_defeat(unit::unit_t* killer, unit::unit_t& player, int reason, const killer_record_t* record);

// The parts of the settlement.
double exp_value(unit::unit_t& defeated);
// Shares e between the player (btConfig double 20) and the living party (21, raised by 22).
void grant_experience(unit::unit_t& defeated, double e, const settlement_listeners_t& listeners);
// n experience to the unit; first: whether no level change was reported yet in this settlement.
void give_experience(unit::unit_t* unit, std::int32_t n, unit::unit_t& defeated, bool& first,
                     const settlement_listeners_t& listeners);
// What a unit's HP was before a level change: {maximum, HP under it}.
struct hp_snapshot_t {
  double max_hp = 0.0;
  double hp = 0.0;
};
void hp_after_level_change(unit::unit_t& unit, const hp_snapshot_t& before);
// The valet-gauge (base 42) or DP (base 45) gain of a defeat.
std::int32_t gauge_gain(unit::unit_t* killer, unit::unit_t& defeated, int base);
// The money the fallen unit carried, added to variable 3 up to btConfig int 8.
void money_gain(unit::unit_t& defeated, const settlement_listeners_t& listeners);
// Passive 125: the conditions the fallen unit's kin receive.
void kin_conditions(unit::unit_t& defeated, const settlement_listeners_t& listeners);
// One item on a free cell near the fallen unit (its own cells when none is free); true when placed.
bool drop_item_near(unit::unit_t& defeated, const data::item_t& item, const settlement_listeners_t& listeners);

}  // namespace sorvane::battle::logic
