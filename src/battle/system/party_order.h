// The order of the valets walking behind the player: registering a valet under a free order number,
// restoring the chain after a load, and renumbering it to follow the game data's party list.
#pragma once

#include <memory>
#include <vector>

namespace sorvane::battle {

class system_t;
namespace unit {
class valet_unit_t;
}

// Whether a comes before b in the game data's party list (valets missing from it go last).
bool party_order_before(const unit::valet_unit_t& a, const unit::valet_unit_t& b);

// Inserts the valet under its order number, or under the last number + 1 when that one is taken,
// and records it by unit id and by valet id.
void register_valet(system_t& battle, const std::shared_ptr<unit::valet_unit_t>& valet);

// Registers loaded valets in party order, each numbered above the one before, then renumbers.
void restore_party_chain(system_t& battle, std::vector<std::shared_ptr<unit::valet_unit_t>> valets);

// Rebuilds the party map in party order when it is out of it: the first keeps its number, each
// following one takes max(previous + 1, its own).
void renumber_party(system_t& battle);

}  // namespace sorvane::battle
