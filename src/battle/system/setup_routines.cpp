/*
 * Narrows candidate lists, rolls the current dropped table into a list of units, and asks a script
 * function about a kotodama group. The filters edit the caller's list in place and do not depend
 * on each other, so a caller applies just those it needs. The table roll advances battle.ritem,
 * which a caller wanting repeatable results must save and restore.
 */
#include "battle/system/setup_routines.h"

#include <algorithm>

#include "battle/system/system.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"
#include "script/lua_call.h"

namespace sorvane::battle {
namespace {

// A missing record reads as 0, so keep_placeable_traps removes such an entry while drop_flag_0x40
// keeps it.
std::uint8_t byte71(const data::unit_record_t& record) { return record ? record.at<std::uint8_t>(71) : 0; }

}  // namespace

bool is_stop_object(std::int32_t id) {
  // The top byte is masked off, so 0x020003F5 matches 1013 just as 0x3F5 does.
  const std::int32_t low = id & 0xFFFFFF;
  return low == 1013 || low == 1014 || low == 1015;
}

void drop_stop_objects(std::vector<data::weighted_entry_t>& list) {
  std::erase_if(list, [](const data::weighted_entry_t& e) { return is_stop_object(e.id); });
}

void drop_trap_kind_4(trap_candidates_t& list) {
  std::erase_if(list, [](const trap_candidate_t& e) {
    if (!e.record || e.record.at<std::int32_t>(12) != 4) return false;
    const std::int32_t type = e.record.at<std::int32_t>(20);
    return type == 3 || type == 4;
  });
}

void keep_placeable_traps(trap_candidates_t& list) {
  std::erase_if(
      list, [](const trap_candidate_t& e) { return (byte71(e.record) & 0x40) != 0 || (byte71(e.record) & 0x04) == 0; });
}

void drop_flag_0x40(trap_candidates_t& list) {
  std::erase_if(list, [](const trap_candidate_t& e) { return (byte71(e.record) & 0x40) != 0; });
}

std::vector<data::unit_record_t> draw_appearing_units(system_t& battle, std::optional<int> level_override) {
  std::vector<data::unit_record_t> out;
  // Without an override the floor is dereferenced unchecked, so it must exist by then.
  const int level = level_override ? *level_override : battle.floor->base_level;
  data::record_table_t& table = data::current_dropped_table();
  for (const std::uint8_t* p = data::dropped_table_begin(); p != data::dropped_table_end(); p += table.record_size()) {
    const data::dropped_record_t record(p);
    // The top byte of the id selects the class: 0x06300001 gives 6 and stays in the running.
    const std::uint32_t cls = static_cast<std::uint32_t>(record.id()) >> 24;
    if (cls != 2 && cls != 3 && cls != 4 && cls != 6) continue;
    const double w = data::dropped_curve(record, level);
    // Each record is rolled on its own, so the result can be empty or hold many units. Weights of
    // 1 and above or 0 and below take no draw; drawing for them too would shift every later result
    // of the stream.
    const bool taken = w >= 1.0 || (w > 0.0 && battle.ritem.next_unit() < w);
    if (!taken) continue;
    const data::unit_record_t unit = data::find_unit_record(record.id());
    if (unit && unit.id() == record.id()) out.push_back(unit);
  }
  return out;
}

std::optional<lua_Integer> call_opened_kotodama(lua_State* state, std::int32_t value) {
  if (state == nullptr) return std::nullopt;
  // The height is noted before anything is pushed, so the lua_settop below clears whatever the
  // call left, on success or failure. The answer has to be read before that.
  const int top = lua_gettop(state);
  lua::call_t call(state);
  lua_getglobal(state, "BTL_GetOpenedKotodama");
  lua_pushinteger(state, value);
  const lua::call_result_t result = call.call();
  std::optional<lua_Integer> answer;
  // Only a number counts as an answer; nil, false or a table is none.
  if (result.ok && result.count > 0 && lua_isnumber(state, result.base + 1) != 0)
    answer = lua_tointeger(state, result.base + 1);
  lua_settop(state, top);
  return answer;
}

}  // namespace sorvane::battle
