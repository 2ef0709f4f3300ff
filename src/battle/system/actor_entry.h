// The hand-over of units and floor objects to the battle interface: what an object's actor shows,
// the orders that follow the actor's creation (gauges, condition icons, aura, footer, visibility),
// and the queue a new actor enters: the primary driver while the battle is set up, else behind the
// primary driver's stopper or, when asked, the secondary driver beside it. Every step pushes its
// order behind the node before it and answers the last node.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/services/interface.h"
#include "data/records.h"

namespace sorvane::battle {

class system_t;
namespace unit {
class object_t;
class unit_t;
class lower_t;
class litem_t;
}  // namespace unit

// The actor a unit record shows: its actor word, or the record's own id when the word says "none".
std::int32_t appearance_of(const data::unit_record_t& record);

// The size a unit's figure is drawn at: bound valets and mutants take their side's btConfig scale
// (93 for the party, 94 for the others), every other unit 1.
float figure_scale(const unit::unit_t& unit);
// A unit whose record changed after its actor was made: its figure rebuilt for the new record and
// its footer (name and HP) shown again, behind the node; the last node is answered.
Interface::node_ptr chain_new_figure(system_t& battle, const Interface::node_ptr& node, unit::unit_t& unit);

// How an actor comes: at set-up, at a restore, during play.
enum class actor_mode_t : int { setup = 0, restore = 1, play = 2 };

Interface::unit_actor_description_t unit_actor_description(system_t& battle, unit::unit_t& unit);
Interface::lower_actor_description_t lower_actor_description(system_t& battle, const unit::lower_t& lower);

Interface::node_ptr link_unit_actor(system_t& battle, Interface::node_ptr node, unit::unit_t& unit, actor_mode_t mode);
Interface::node_ptr link_lower_actor(system_t& battle, Interface::node_ptr node, const unit::lower_t& lower,
                                     actor_mode_t mode);
// The unit's footer values (its full name, the dying look, HP and maximum HP) pushed behind the
// node; the footer's node is answered.
Interface::node_ptr refresh_footer(system_t& battle, unit::unit_t& unit, const Interface::node_ptr& node);
// The unit's actor erased behind the node; the erase's node is answered.
Interface::node_ptr erase_unit_actor(system_t& battle, const Interface::node_ptr& node, const unit::unit_t& unit);
// The player's hiding pass with its orders; nothing without a player.
Interface::node_ptr visibility_pass(system_t& battle, Interface::node_ptr node);
// The floor-entry refresh of the party's condition icons: the player's behind its node, each valet's
// behind its own node of the map (by valet id); join_secondary where a node is missing.
void reset_party_conditions(system_t& battle, const Interface::node_ptr& node,
                            const std::map<std::int32_t, Interface::node_ptr>& valet_nodes = {});
// Makes the unit's actor visible once more (delay 1, slow fade) on the secondary driver while the
// handle's object lives.
void show_unit_actor(system_t& battle, const unit::unit_t& unit, const std::shared_ptr<void>& handle);

// The actor's creation node linked to the object; never empty (a zero wait stands in).
Interface::node_ptr new_unit_actor(system_t& battle, unit::unit_t& unit, actor_mode_t mode);
Interface::node_ptr new_lower_actor(system_t& battle, const unit::lower_t& lower, actor_mode_t mode);

// Whether the battle is still being set up (its set-up token is held).
bool setting_up(const system_t& battle);

// Actor entry: into the primary driver during set-up; else behind join_primary, or into the
// secondary driver when `in_parallel` is set (where the operation has that choice).
Interface::node_ptr enter_unit_actor(system_t& battle, unit::unit_t& unit);
Interface::node_ptr enter_spawned_actor(system_t& battle, unit::unit_t& unit, bool in_parallel);
Interface::node_ptr enter_lower_actor(system_t& battle, const unit::lower_t& lower, bool in_parallel);
Interface::node_ptr enter_item_actor(system_t& battle, const unit::litem_t& item);
// The unit's actor entry with orders before it: the chain from first to last enters as the actor
// would, and the actor follows last; answers the actor's node.
Interface::node_ptr enter_unit_actor_behind(system_t& battle, unit::unit_t& unit, const Interface::node_ptr& first,
                                            const Interface::node_ptr& last);

// The unit's play-mode actor pushed behind the node (for orders that recreate actors); the node
// is answered. Without a battle nothing is made.
Interface::node_ptr append_unit_actor(system_t* battle, const Interface::node_ptr& node, unit::unit_t& unit);

// An object read back by a battle load and how far its load got (2: made and to be relinked).
struct restored_object_t {
  std::shared_ptr<unit::object_t> object;
  int state = 0;
};
// After a load: every object in state 2 renumbers the saved ids it holds, in list order.
void relink_restored_units(const std::vector<restored_object_t>& list, const std::map<std::int32_t, std::int32_t>& ids);
void relink_restored_lowers(const std::vector<restored_object_t>& list,
                            const std::map<std::int32_t, std::int32_t>& ids);

}  // namespace sorvane::battle
