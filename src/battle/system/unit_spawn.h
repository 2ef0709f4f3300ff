// Making what stands on a floor: enemies and other non-party units, the player, the party placed at
// floor entry, companions, floor objects and floor items. Each gets the next object id, joins the
// battle's containers and, unless told otherwise, the orders that make its actor appear; the
// answer pairs the object with the first node of those orders, for the caller to chain behind.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "battle/services/interface.h"
#include "data/records.h"
#include "data/state/item.h"
#include "stratum/horizontal.h"

namespace sorvane::battle {

class system_t;
namespace unit {
class unit_t;
class player_unit_t;
class valet_unit_t;
class lower_t;
class litem_t;
}  // namespace unit

// The level that stands for the floor's base level, and the marker of "no level".
inline constexpr std::int32_t floor_base_level = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t no_level = static_cast<std::int32_t>(0x80000001u);

template <class T>
struct spawned_t {
  std::shared_ptr<T> object;
  Interface::node_ptr node;
};

// A watch handle: when it holds an object, the new actor starts hidden and is shown by the
// interface once the watched object ends.
struct watch_t {
  std::shared_ptr<void> handle;
  double delay = 0.0;
  bool given() const { return handle != nullptr; }
};

struct unit_request_t {
  int level_mode = 0;  // 1 adds the difficulty record's adjustment
  std::int32_t level = floor_base_level;
  bool rescue = false;
  bool special = false;
  bool no_actor = false;
  watch_t watch;
};

// Type byte 1 of a non-party unit: 1 ordinary, 2 rescue, 12 special, 14 both.
std::uint32_t enemy_type_byte(bool rescue, bool special);

// A unit that is neither the player nor a valet. A special request for a record whose byte 73 has
// bit 1 is made as the first record its kind-49 passive rows name instead (a record met again on
// that path is made as it stands).
spawned_t<unit::unit_t> spawn_unit(system_t& battle, const data::unit_record_t& record, horizontal_t<int> cell,
                                   int facing, const unit_request_t& request);

// The player of the unit id, replacing any earlier player (whose HP and hug it keeps).
spawned_t<unit::player_unit_t> spawn_player(system_t& battle, std::int32_t unit_id, horizontal_t<int> cell, int facing,
                                            bool quiet);

// The party at floor entry: the player and the active valets in a chain behind it.
struct party_placed_t {
  bool made = false;
  Interface::node_ptr player_node;
  std::map<std::int32_t, Interface::node_ptr> valet_nodes;  // by valet id
};
// An unset coordinate takes the centre of a room drawn from a copy of rlocate (rlocate itself does
// not move); a floor without rooms takes the free cell nearest to the grid's centre.
party_placed_t place_party(system_t& battle, std::int32_t unit_id, horizontal_t<int> cell, int facing);

// A companion next to the centre (or the player), behind the player's facing unless keep_facing.
// Without with_actor its actor is left to the caller's presentation (a use's summons).
spawned_t<unit::valet_unit_t> spawn_valet(system_t& battle, std::int32_t valet_id, bool keep_facing,
                                          const watch_t& watch, const horizontal_t<int>* centre,
                                          const std::shared_ptr<void>& gauge_handle, bool with_actor = true);

// A floor object (not an item): traps take their number from the record when trap_no is 0; a
// non-zero reveal mode sets a trap's hidden flag (negative: from the record, positive: shown).
std::shared_ptr<unit::lower_t> put_lower(system_t& battle, const data::unit_record_t& record, horizontal_t<int> cell,
                                         std::int32_t trap_no, int reveal_mode, const watch_t& watch, bool in_parallel);

// An item lying on the floor; mark_unknown makes a known, non-equipment item of a kind the dungeon
// keeps knowledge of unappraised.
spawned_t<unit::litem_t> put_item(system_t& battle, const data::unit_record_t& record, horizontal_t<int> cell,
                                  const data::item_t& item, const watch_t& watch, bool mark_unknown);

}  // namespace sorvane::battle
