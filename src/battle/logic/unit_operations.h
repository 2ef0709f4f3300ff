// The unit operations whose bodies read the rules engine's records: an enemy's own reseed, the
// passive-28 counter, the remembered exits, condition 19 of enemies, the player's actor hand-over,
// the turn-log flag and the cell history; the unit classes call them.
#pragma once

#include <cstdint>
#include <vector>

namespace sorvane::battle::unit {
class unit_t;
class enemy_unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

class log_t;

// The process-wide counter of the enemy reseed; tests that compare runs set it to 0.
std::uint32_t& reseed_counter();

// Only for an enemy with type bit 0x200: its stream, its AI record's four streams and the gauge
// stream when it exists, each advanced by its own (counter + ms / 55) mod 13 steps (ms: the program clock's
// timeGetTime, read anew for each).
void reseed_enemy(unit::unit_t& unit);
// The record's passive-28 count, set to 0 once the unit lacks passive 28; the second form takes the
// unit's record as found already (the AI record of a valet or an enemy).
std::int32_t passive28_counter(unit::unit_t& unit);
std::int32_t passive28_counter(unit::unit_t& unit, log_t& record);
// The player's record's turn-log flag, cleared once the unit lacks passive 27.
bool turn_log_flag(unit::unit_t& unit);
// The record's cell history, most recent first.
std::vector<std::int32_t> history_cells(unit::unit_t& unit);

}  // namespace sorvane::battle::logic
