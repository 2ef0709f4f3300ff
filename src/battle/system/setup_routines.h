// Small routines of the floor set-up: filters over the candidate lists of the set-up commands, the
// draw of the units that may appear on the floor, and the call of the script's question about
// opened kotodama.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/records.h"
#include "data/weighted_list.h"
#include "script/lua_api.h"

namespace sorvane::battle {

class system_t;

// A trap candidate of the set-up: the entry of the floor's weighted list and its btUnit record.
struct trap_candidate_t {
  data::weighted_entry_t entry;
  data::unit_record_t record;
};
using trap_candidates_t = std::vector<trap_candidate_t>;

// Whether the object id (its low 24 bits) is one of the stops 1013, 1014 and 1015.
bool is_stop_object(std::int32_t id);

// Each filter keeps the other entries in their order.
// Drops the stops whose object id has low 24 bits 1013, 1014 or 1015.
void drop_stop_objects(std::vector<data::weighted_entry_t>& list);
// Drops the traps whose record has 4 at offset 12 and 3 or 4 at offset 20.
void drop_trap_kind_4(trap_candidates_t& list);
// Keeps the traps whose record's byte 71 has 0x04 and not 0x40.
void keep_placeable_traps(trap_candidates_t& list);
// Drops the traps whose record's byte 71 has 0x40.
void drop_flag_0x40(trap_candidates_t& list);

// The unit records of the current appearance table (object classes 2, 3, 4 and 6) whose weight at
// the level (the override when given, else the floor's) is 1 or more, or passes a draw from ritem.
std::vector<data::unit_record_t> draw_appearing_units(system_t& battle, std::optional<int> level_override);

// Calls the script's BTL_GetOpenedKotodama with the value; its first result as an integer, none
// when the call failed. The stack is left as it was.
std::optional<lua_Integer> call_opened_kotodama(lua_State* state, std::int32_t value);

}  // namespace sorvane::battle
