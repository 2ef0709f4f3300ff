// The battle's chance rolls for what a fallen unit leaves: whether a kotodama is open for it (asked of
// the scripts), whether it drops youkon or a race token, how much a floor gives of each, and whether
// it was the last living member of a collectible race group.
#pragma once

#include <cstdint>

namespace sorvane::battle {

class system_t;
namespace unit {
class unit_t;
}

// The youkon maximum: btConfig 162 (default 999), not below 0.
std::int32_t youkon_maximum();

// The kotodama of a unit record id, or 0: its group of ten must be open for the scripts (the script
// engine's BTL_GetOpenedKotodama answers 0 for it) and named in the battle text; unless quiet, the battle's kotodama
// drops must be on and btConfig 41 roll.
std::int32_t kotodama_check(system_t& battle, std::int32_t id, bool quiet);
// 0 nothing, 1 a youkon drop, 2 a special one (special units roll the fixed rates of 100 percent).
int roll_youkon_drop(system_t& battle, bool special, bool second);
// What the floor gives for a drop kind: 0 for kind 0; else its record's byte 93 (kind 2) or 92; 1
// without a floor record.
int floor_kind_flag(system_t& battle, int kind);
// 0, 1 or 2 as the youkon roll, for the race token of a party member's record id.
int race_drop_roll(system_t& battle, std::int32_t unit_id, unit::unit_t& unit, bool second);
// True once per race group: for the last living member of a collectible group (the group then
// enters the battle's lyriki set).
bool last_of_group(system_t& battle, const unit::unit_t& unit);

}  // namespace sorvane::battle
