// The player's interface on a floor: the player's gauge in the cockpit with the floor markers, the
// arrival cue of a floor reached with a new MP pip, and the party display (a gauge per valet of the
// party list with its HP and summoning counters, the DP gauge and the relocation of the gauges).
// Built when the player arrives on a floor and after a battle is loaded.
#pragma once

#include <memory>

#include "battle/services/interface.h"

namespace sorvane::battle {

class system_t;
namespace unit {
class player_unit_t;
}

// The player's gauge and markers on the primary driver; when the battle asks for the arrival cue
// (entry_once, cleared here) the cue "sc299", the new pip's flash, the MP gauge and a short wait on
// the secondary driver; then the party display on the primary driver with its flag set.
void build_player_interface(system_t& battle, unit::player_unit_t& pc);

// Rebuilds the valet gauges, each order chained behind the one before starting at `start`; nothing
// while the floor-entry record's floor flag is set. Answers the last node chained (null when none).
Interface::node_ptr party_display(system_t& battle, const std::shared_ptr<driver::has_push_t>& start, bool at_once);

}  // namespace sorvane::battle
