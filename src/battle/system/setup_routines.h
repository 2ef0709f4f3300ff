// Small routines of the floor set-up: filters over the candidate lists of the set-up commands, the
// draw of the units that may appear on the floor, and the call of the script's question about
// opened kotodama.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/records.h"
#include "script/lua_api.h"

namespace sorvane::battle {

class system_t;

// An entry of a set-up candidate list: a floor object's id (stop lists) or a btUnit record (trap
// lists), with the two values the list keeps beside it.
struct candidate_entry_t {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t object_id = 0;
  data::unit_record_t record;
};
using candidate_list_t = std::vector<candidate_entry_t>;

// Each filter keeps the other entries in their order.
// Drops the stops whose object id has low 24 bits 1013, 1014 or 1015.
void drop_stop_objects(candidate_list_t& list);
// Drops the traps whose record has 4 at offset 12 and 3 or 4 at offset 20.
void drop_trap_kind_4(candidate_list_t& list);
// Keeps the traps whose record's byte 71 has 0x04 and not 0x40.
void keep_placeable_traps(candidate_list_t& list);
// Drops the traps whose record's byte 71 has 0x40.
void drop_flag_0x40(candidate_list_t& list);

// The unit records of the current appearance table (object classes 2, 3, 4 and 6) whose weight at
// the level (the override when given, else the floor's) is 1 or more, or passes a draw from ritem.
std::vector<data::unit_record_t> draw_appearing_units(system_t& battle, std::optional<int> level_override);

// Calls the script's BTL_GetOpenedKotodama with the value; its first result as an integer, none
// when the call failed. The stack is left as it was.
std::optional<lua_Integer> call_opened_kotodama(lua_State* state, std::int32_t value);

}  // namespace sorvane::battle
