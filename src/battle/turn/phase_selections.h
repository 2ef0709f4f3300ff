// Which units a phase of the turn takes: the second-cycle checks that start another AI phase for the
// fast valets or enemies, and the gatherings of the units whose upkeep a phase runs. Each walks the
// battle's unit map in id order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

using unit_map_t = std::map<std::int32_t, std::shared_ptr<unit::unit_t>>;
using unit_list_t = std::vector<std::shared_ptr<unit::unit_t>>;

// Starts the next AI phase of each valet (enemy) with passive 27 or 28 in force whose cycle is not
// blocked and that is fast or has not acted: a new action serial, its AI record reset (keeping
// `moved_again`) and its id taken out of the turn's waiting set. True when any unit was selected.
bool select_valets_for_phase(const unit_map_t& units, std::set<std::int32_t>& waiting);
bool select_enemies_for_phase(const unit_map_t& units, std::set<std::int32_t>& waiting);
// Starts one unit's next AI phase as the selections do.
void begin_valet_phase(unit::unit_t& unit, std::set<std::int32_t>& waiting);
void begin_enemy_phase(unit::unit_t& unit, std::set<std::int32_t>& waiting);

// Whether a unit takes its full upkeep in a second cycle: true with passive 27 (the check is
// positive); with passive 28 (negative) the unit goes into `slowed` instead; false without either.
bool valet_passive_filter(unit::unit_t& unit, unit_list_t& slowed);

// The valets whose AI record does not skip the turn; the checked form keeps only those the filter
// accepts, the slowed ones going into `slowed`.
void collect_valets(const unit_map_t& units, unit_list_t& out);
void collect_valets_checked(const unit_map_t& units, unit_list_t& out, unit_list_t& slowed);
// The same for the enemies, leaving out kinds without turns (btUnit byte 70 bit 0x02).
void collect_enemies(const unit_map_t& units, unit_list_t& out);
void collect_enemies_checked(const unit_map_t& units, unit_list_t& out, unit_list_t& slowed);

}  // namespace sorvane::battle::logic
