// The chain of valets walking behind the player: registering a valet under a free order number,
// restoring the chain after a load, and renumbering it to follow the game data's party list (the
// orderings are battle/system/unit_order.h's).
#pragma once

#include <memory>
#include <vector>

namespace sorvane::battle {

class system_t;
namespace unit {
class valet_unit_t;
}

// Inserts the valet under its order number, or under the last number + 1 when that one is taken,
// and records it by unit id and by valet id.
void register_valet(system_t& battle, const std::shared_ptr<unit::valet_unit_t>& valet);

// Registers loaded valets in the saved party order, each numbered above the one before (the first
// above the map's last number, 0 for an empty map), then renumbers.
void restore_party_chain(system_t& battle, std::vector<std::shared_ptr<unit::valet_unit_t>> valets);

// Rebuilds the party map in the saved party order when it is out of it: the first keeps its number,
// each following one takes max(previous + 1, its own).
void renumber_party(system_t& battle);

}  // namespace sorvane::battle
