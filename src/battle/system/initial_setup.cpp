/*
 * Fills a new floor with its enemies, stops and traps. The stop and trap routines take their count
 * ranges from the record that setup_record picks, while enemies use the current floor's own
 * record. Stops and traps are then drawn by weight from battle.rtrap, given a cell by choose_cell
 * and put down through spawn_unit or put_lower. A placement that fails is skipped, and the bool
 * results tell whether at least one succeeded. The stream is shared, so changing the order of
 * draws changes the floor a seed gives.
 */
#include "battle/system/initial_setup.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "battle/logic/condition_changes.h"
#include "battle/system/actor_entry.h"
#include "battle/system/cell_choice.h"
#include "battle/system/race_distributer.h"
#include "battle/system/random_spawn.h"
#include "battle/system/setup_routines.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "core/log.h"
#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "stratum/implement.h"

namespace sorvane::battle {
namespace {

using stream64_t = Xorshift::xorshift_t<64>;

constexpr std::int32_t template_floor_id = static_cast<std::int32_t>(0x80000000u);
// As a count this asks add_initial_enemy to work out the number from the floor itself.
constexpr std::int32_t whole_floor_count = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t disguise_condition = 0x24000019;
constexpr std::int32_t stop_1014 = 1014;

// Returns an empty record when the lookup yields a record with another id, so callers need only
// test the result.
data::unit_record_t exact_unit(std::int32_t id) {
  const data::unit_record_t record = data::find_unit_record(id);
  return record && record.id() == id ? record : data::unit_record_t{};
}

// A count in [minimum, maximum] from the trap stream, the minimum when it is not below the maximum.
std::int32_t count_in(stream64_t& stream, std::int32_t minimum, std::int32_t maximum) {
  return minimum < maximum ? stream.uniform_int(minimum, maximum) : minimum;
}

// The current floor's number (low 16 bits of the kind word) and the level of the appearance weights.
int floor_number(const system_t& battle) { return battle.floor ? battle.floor->kind & 0xFFFF : 0; }
int floor_level(const system_t& battle) { return battle.floor ? battle.floor->base_level : 0; }
// Byte 2 of the kind word: 0x00020005 is floor 5 with maze 2.
int floor_maze(const system_t& battle) {
  return battle.floor ? static_cast<int>((static_cast<std::uint32_t>(battle.floor->kind) >> 16) & 0xFFu) : 0;
}

// The weighted draw of this battle's set-up: the next 32-bit output r, d = r / 2^32 x total, walked
// down the weights (weight_of an entry); the last entry when the walk runs out. Null for an empty
// list, which draws nothing.
template <class Entry, class Weight>
const Entry* draw_entry(stream64_t& stream, const std::vector<Entry>& entries, double total, Weight weight_of) {
  if (entries.empty()) return nullptr;
  double d = stream.next_unit() * total;
  // With weights 2, 3 and 5 and a draw of 0.4, d starts at 4, exceeds 2, drops to 2 and stops at
  // the second entry.
  for (const Entry& entry : entries) {
    if (d <= weight_of(entry)) return &entry;
    d -= weight_of(entry);
  }
  return &entries.back();
}
double weight_of_entry(const data::weighted_entry_t& entry) { return entry.weight; }

double total_of(const std::vector<data::weighted_entry_t>& entries) {
  double total = 0.0;
  for (const data::weighted_entry_t& entry : entries) total += entry.weight;
  return total;
}

// What a drawn id stands for: a unit to spawn (kind 1) or a floor object to put (kinds 3 to 11).
struct classified_t {
  std::vector<data::unit_record_t> units;
  std::vector<data::unit_record_t> objects;
  void add(std::int32_t id) {
    // Only the low 24 bits name the record; place_stops applies the same mask when it looks for
    // 1014.
    const data::unit_record_t record = exact_unit(id & 0xFFFFFF);
    if (!record) return;
    const std::int32_t kind = record.kind();
    if (kind == 1)
      units.push_back(record);
    else if (kind >= 3 && kind <= 11)
      objects.push_back(record);
  }
};

// One stop placement of a range of the set-up record.
bool place_stops(system_t& battle, std::pair<std::int32_t, std::int32_t> range, bool corridors, bool rooms,
                 bool fixed_entries, int sign) {
  // The count is drawn before the early return, so the stream moves on even when the result is 0.
  // Fixed entries are placed whatever the count is.
  std::int32_t count = count_in(battle.rtrap, range.first, range.second);
  if (count <= 0 && !fixed_entries) return false;
  classified_t drawn;
  if (fixed_entries) {
    std::vector<int> ids;
    data::specials_on_floor(ids, floor_number(battle), sign);
    for (const int id : ids)
      if (rooms || !is_stop_object(id)) drawn.add(id);
  }
  data::weighted_list_t list;
  data::weighted_specials(list, floor_level(battle), sign);
  // A pass without rooms leaves the stop objects out of both the fixed and the weighted ids.
  if (!rooms) {
    const std::size_t before = list.entries.size();
    drop_stop_objects(list.entries);
    // draw_entry scales by the total, so a total still holding the removed weights would push
    // draws onto the last entry.
    if (list.entries.size() != before) list.total = total_of(list.entries);
  }
  bool changed = false;
  for (data::weighted_entry_t& entry : list.entries) {
    if ((entry.id & 0xFFFFFF) != stop_1014) continue;
    const double multiplier = stop_multiplier(battle);
    if (multiplier == 1.0) break;
    entry.weight *= multiplier;
    changed = true;
  }
  if (changed) {
    const double old_total = list.total;
    list.total = total_of(list.entries);
    // Raises the count along with the heavier total, so the other specials don't lose all of their
    // share. With a count of 4 and a total grown from 40 to 50, the square root of 1.25 gives
    // 4.47, rounded up to 5.
    if (list.total > old_total && old_total > 0.0)
      count = static_cast<std::int32_t>(std::ceil(std::sqrt(list.total / old_total) * count));
  }
  for (std::int32_t i = 0; i < count; ++i)
    if (!list.entries.empty()) drawn.add(draw_weighted(battle.rtrap, list));

  // Computed once, after all ids are drawn, and used for the units first and then for the objects.
  const std::vector<stratum::grid_no> candidates = candidate_cells(battle, 1, false, corridors, rooms, nullptr);
  bool placed = false;
  for (const data::unit_record_t& record : drawn.units) {
    horizontal_t<int> cell{unset_int, unset_int};
    int facing = 4;
    if (!choose_cell(battle, record, cell, facing, candidates, 0.0)) continue;
    if (spawn_unit(battle, record, cell, facing, {}).object) placed = true;
  }
  for (const data::unit_record_t& record : drawn.objects) {
    horizontal_t<int> cell{unset_int, unset_int};
    int facing = 4;
    if (!choose_cell(battle, record, cell, facing, candidates, 0.0)) continue;
    if (put_lower(battle, record, cell, 0, 0, {}, false)) placed = true;
  }
  return placed;
}

// The transformation of a new initial enemy that holds passive 84 and arrived with a presentation:
// at once, on its AI chance; the figure its arrival shows is rebuilt for the new record behind that
// arrival.
void transform_initial_enemy(system_t& battle, const spawned_t<unit::unit_t>& spawned) {
  unit::unit_t& enemy = *spawned.object;
  if ((enemy.type & (0x4u | 0x400u | 0x200u)) != 0 || !spawned.node) return;
  if (!enemy.has_passive(84) || !data::find_condition_record(disguise_condition)) return;
  float chance = 0.0f;
  // Several passives 84 don't add up; the largest chance among them counts.
  for (const data::passive_record_t& entry : enemy.find_passives(84)) chance = std::max(chance, entry.at<float>(36));
  if (!logic::ai_chance(enemy, chance)) return;
  const logic::transform_target_t target = logic::transform_target(enemy);
  if (!target.record || !enemy.set_record(target.record, false)) return;
  // Reached only after the record has changed, since the new figure is built for the enemy as it
  // is now.
  chain_new_figure(battle, spawned.node, enemy);
}

}  // namespace

// Returns 0 for an empty list, which add_initial_items takes as nothing to place.
std::int32_t draw_weighted(Xorshift::xorshift_t<64>& stream, const data::weighted_list_t& list) {
  const data::weighted_entry_t* entry = draw_entry(stream, list.entries, list.total, weight_of_entry);
  return entry != nullptr ? entry->id : 0;
}

// Finds the floor record whose counts the set-up uses, by shifting the current id. The shift is a
// signed half of the difficulty's word: the low half for items, the high half, chosen by second,
// for stops and traps. Without a shift, or when no candidate fits, the current record is returned,
// which may be empty.
data::floor_record_t setup_record(system_t& battle, bool second) {
  if (!battle.floor) return {};
  const data::floor_record_t& current = battle.floor->record;
  const std::int32_t word = current ? current.field_for_maze_kind(battle.difficulty)
                                    : (battle.difficulty ? battle.difficulty.normal_value() : 0);
  const auto bits = static_cast<std::uint32_t>(word);
  const std::int32_t shift = static_cast<std::int16_t>(second ? bits >> 16 : bits & 0xFFFFu);
  if (shift == 0) return current;
  const std::int32_t id = current ? current.id() : battle.floor->id;
  const std::int32_t step = shift > 0 ? -1 : 1;
  // Walks from the full shift back to 0 and takes the first record that exists within the same
  // thousand. From id 12005 a shift of 3 tries 12008, 12007, 12006 and 12005; a shift of -7
  // rejects 11998 and 11999 and goes on at 12000.
  for (std::int32_t k = shift;; k += step) {
    const std::int32_t candidate = id + k;
    const data::floor_record_t found = data::find_floor_record(candidate);
    if (found && found.id() == candidate && candidate / 1000 == id / 1000) return found;
    if (k == 0) break;
  }
  return current;
}

// Computes the factor for the weight of stop 1014 once and keeps it in the battle; NaN marks it as
// not yet computed.
double stop_multiplier(system_t& battle) {
  if (!std::isnan(battle.stop_multiplier)) return battle.stop_multiplier;
  double k = 1.0;
  const data::floor_record_t templ = data::find_floor_record(template_floor_id);
  const data::floor_record_t& current = battle.floor ? battle.floor->record : templ;
  if (templ && templ.id() == template_floor_id && current) {
    // Slots 25 to 40 are the floats at bytes 100 to 160. The template record holds a unit id in
    // each slot where the current record holds that unit's value, so a slot counts only when both
    // are set.
    for (std::size_t slot = 25; slot <= 40; ++slot) {
      const auto id = static_cast<std::int32_t>(templ.at<float>(slot * 4));
      if (id == 0 || !(current.at<float>(slot * 4) > 0.0f)) continue;
      const data::unit_record_t record = exact_unit(id);
      if (record && (record.at<std::uint8_t>(72) & 0x80) != 0) k += 1.0;
    }
  }
  // One matching unit makes k 2 and the factor 2; two make k 3 and the factor about 2.24; none
  // leaves it at 1.
  battle.stop_multiplier = k > 1.0 ? std::sqrt(k + 2.0) : 1.0;
  return battle.stop_multiplier;
}

// Spawns up to count enemies and returns true once at least one stands. Attempts are limited, so a
// crowded floor may end with fewer than asked for.
bool add_initial_enemy(system_t& battle, std::int32_t kind, std::int32_t count) {
  if (count == whole_floor_count) {
    const data::floor_record_t& record = battle.floor ? battle.floor->record : data::floor_record_t{};
    if (record) {
      count = count_in(battle.rtrap, signed_byte(record, 94), signed_byte(record, 95));
    } else {
      const int rooms =
          battle.stratum && battle.stratum->has_floor() ? battle.stratum->implementation()->room_count : 0;
      // Without a floor record the floor gets one enemy fewer than it has rooms, but at least one.
      count = std::max(rooms - 1, 1);
    }
  }
  if (count < 1) return false;
  // No floor holds more enemies than it has cells; a larger count (a script's 2147483647) is cut
  // there, so the attempts below stay countable.
  const std::int32_t cells =
      battle.stratum && battle.stratum->has_floor() ? std::max(battle.stratum->implementation()->cell_count, 1) : 1;
  if (count > cells) {
    ErrorPrintf("battle: %d initial enemies asked for; the floor's %d cells take at most as many", count, cells);
    count = cells;
  }

  special_quota_t special;
  // The one special_quota_t serves every attempt of this call. Kind 1 starts it at 1; kind 2
  // starts it at 0 or, on a dungeon chance, at a number too large to run out.
  special.extra = kind != 1 && battle.general_c != 0;
  if (kind == 1) {
    special.quota = 1;
  } else if (kind == 2) {
    special.quota = dungeon_chance(bt_config_double(65, 0.1)) ? 0x7FFFFFFF : 0;
  }

  std::unique_ptr<std::vector<stratum::grid_no>> candidates;
  if (kind == 2) {
    // A nonzero variable 22 widens the radius for kind 2 from 1 to 3.
    const int radius = data::get_variable(22) != 0 ? 3 : 1;
    candidates =
        std::make_unique<std::vector<stratum::grid_no>>(candidate_cells(battle, radius, false, false, false, nullptr));
  }
  // Allows about one and a half attempts per enemy and five more. The cast truncates toward zero:
  // a count of 4 gives 11 attempts, a count of 3 gives 9.
  const std::int32_t attempts = 5 - static_cast<std::int32_t>(count * -1.5);
  std::int32_t placed = 0;
  for (std::int32_t attempt = 0; attempt < attempts; ++attempt) {
    enemy_request_t request;
    request.candidates = &candidates;
    // Rises from 0 towards 1 as the floor fills: with 1 of 4 enemies placed it is 0.5.
    request.balance = std::sqrt(static_cast<double>(placed) / count);
    request.special_quota = &special;
    const spawned_t<unit::unit_t> enemy = spawn_initial_enemy(battle, request);
    if (!enemy.object) continue;
    transform_initial_enemy(battle, enemy);
    if (++placed >= count) return true;
  }
  return placed > 0;
}

// Places the room stops from bytes 80 and 81, then the corridor stops from bytes 82 and 83. The
// corridor pass also carries the floor's fixed specials, so it can place something even with a
// count of 0.
bool add_initial_stop(system_t& battle) {
  const data::floor_record_t record = setup_record(battle, true);
  if (!record) return false;
  const int sign = data::floor_info().rank > 0 ? data::floor_info().argument : 0;
  const bool in_rooms =
      place_stops(battle, {signed_byte(record, 80), signed_byte(record, 81)}, false, true, false, sign);
  const bool in_corridors =
      place_stops(battle, {signed_byte(record, 82), signed_byte(record, 83)}, true, false, true, sign);
  // Both passes are stored first; joining the calls directly with || would skip the corridors once
  // a room stop was placed.
  return in_rooms || in_corridors;
}

// Reads a list whose first element is the percentage and whose others are an id or a pair of id
// and weight. {10, 1014, 1014, {1015, 3}} gives 10 percent, weight 2 for 1014 and 3 for 1015.
// Repeated ids add up, the result is in ascending id order, and the Lua stack is left at its old
// height.
std::vector<stop_sp_weight_t> read_stop_sp_table(lua_State* state, int index, double& percentage) {
  percentage = 0.0;
  std::map<std::int32_t, double> weights;
  if (state == nullptr || !lua_istable(state, index)) return {};
  // A relative index would point elsewhere after the pushes below, so it is made absolute first.
  if (index < 0) index = lua_gettop(state) + index + 1;
  lua_rawgeti(state, index, 1);
  percentage = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : 0.0;
  lua_pop(state, 1);
  // Without a positive share nothing is placed, so the entries are not even read.
  if (!(percentage > 0.0)) return {};
  const auto length = static_cast<int>(lua_objlen(state, index));
  for (int i = 2; i <= length; ++i) {
    lua_rawgeti(state, index, i);
    if (lua_type(state, -1) == LUA_TNUMBER) {
      const auto id = static_cast<std::int32_t>(lua_tointeger(state, -1));
      if (id != 0) weights[id] += 1.0;
    } else if (lua_istable(state, -1) && lua_objlen(state, -1) > 0) {
      lua_rawgeti(state, -1, 1);
      const auto id = static_cast<std::int32_t>(lua_tointeger(state, -1));
      // The id just pushed lies on top, so the pair itself is now at -2.
      lua_rawgeti(state, -2, 2);
      const double weight = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : 1.0;
      lua_pop(state, 2);
      weights[id] += weight;
    } else if (lua_istable(state, -1)) {
      ErrorPrintf("battle\\btSystem(5825): error: BTL_AddInitialStopSp: empty x[%d]", i);
    } else {
      ErrorPrintf("battle\\btSystem(5831): error: BTL_AddInitialStopSp: unknown x[%d]", i);
    }
    lua_pop(state, 1);
  }
  std::vector<stop_sp_weight_t> out;
  for (const auto& [id, weight] : weights) out.push_back({id, weight});
  return out;
}

// Puts stops on a percentage of the free room cells. Each entry appears in the working list as
// often as its whole weight, and the list is walked round and round rather than drawn from.
void add_initial_stop_sp(system_t& battle, double percentage, const std::vector<stop_sp_weight_t>& weights) {
  if (!(percentage > 0.0)) return;
  stratum::implement_t* floor = battle.grid().implementation();
  // The placement takes at most twice as many entries as the floor has cells, each by its place in
  // the list: the list stops there, so a weight as large as a script likes (infinite, say) still
  // gives the same placement from a list that fits in memory.
  const std::size_t most =
      std::max<std::size_t>(2 * static_cast<std::size_t>(std::max(floor ? floor->cell_count : 0, 0)), 1);
  std::vector<data::unit_record_t> list;
  for (const stop_sp_weight_t& entry : weights) {
    const data::unit_record_t record = exact_unit(entry.id);
    // Written so that a NaN weight fails as well; a weight of 2.9 counts as 2.
    if (!record || !(entry.weight >= 1.0)) continue;
    const double whole = std::trunc(entry.weight);
    // Can't wrap below zero, because each insertion is held to the room left.
    const std::size_t room = most - list.size();
    list.insert(list.end(), whole >= static_cast<double>(room) ? room : static_cast<std::size_t>(whole), record);
  }
  if (list.empty()) return;
  std::vector<stratum::grid_no> candidates = candidate_cells(battle, 1, false, false, true, nullptr);
  std::erase_if(candidates, [&](stratum::grid_no n) {
    const horizontal_t<int> at = stratum::from_grid_no(n);
    return battle.any_unit([&](unit::unit_t& unit) {
      const stratum::cell_rect_t area = unit.area();
      // The area's upper bounds are exclusive: x0 3 and x1 5 cover columns 3 and 4.
      return at.x >= area.x0 && at.x < area.x1 && at.y >= area.y0 && at.y < area.y1;
    });
  });
  const auto free = static_cast<std::int64_t>(candidates.size());
  // The share is held at the free cells before it becomes a count: a script's percentage may be as
  // large as it likes (1e20, infinite), and no cell at all makes an infinite share NaN.
  const double share = static_cast<double>(free) * percentage / 100.0;
  // 40 free cells at 25 percent want 10. A share that is NaN or too large fails the comparison and
  // falls back to the number of free cells.
  const std::int64_t wanted = share < static_cast<double>(free) ? static_cast<std::int64_t>(share) : free;
  std::int64_t placed = 0;
  for (std::int64_t k = 0; k < 2 * wanted && placed < wanted && !candidates.empty(); ++k) {
    // The attempt number picks the entry, failed attempts included, so a record that doesn't fit
    // can't block the ones after it.
    const data::unit_record_t& record = list[static_cast<std::size_t>(k) % list.size()];
    horizontal_t<int> cell{unset_int, unset_int};
    int facing = 4;
    if (!choose_cell(battle, record, cell, facing, candidates, 0.0)) continue;
    if (!put_lower(battle, record, cell, 0, 0, {}, false)) continue;
    ++placed;
    const stratum::grid_no used = stratum::to_grid_no(cell);
    const auto at = std::find(candidates.rbegin(), candidates.rend(), used);
    // The used cell leaves the list so that a later stop can't get it. The reverse iterator's base
    // lies one element further on, hence the step before it is converted.
    if (at != candidates.rend()) candidates.erase(std::next(at).base());
  }
}

// Places the floor's fixed traps if asked, then count weighted draws. The candidate cells are
// computed once, and a trap that finds no cell uses up its draw.
bool place_traps(system_t& battle, const trap_placement_t& placement) {
  const std::vector<stratum::grid_no> candidates = candidate_cells(battle, 1, false, false, true, nullptr);
  data::weighted_list_t list;
  data::weighted_units(list, floor_level(battle));
  trap_candidates_t entries;
  for (const data::weighted_entry_t& entry : list.entries)
    if (const data::unit_record_t record = exact_unit(entry.id)) entries.push_back({entry, record});
  if (placement.flag || floor_maze(battle) != 0) drop_trap_kind_4(entries);
  // While this holds, the first flagged trap placed removes all flagged ones from the draw.
  // Limiting the traps to fixed kinds switches the rule off.
  bool unique_rule = true;
  if (placement.only_fixed_kinds) {
    keep_placeable_traps(entries);
    unique_rule = false;
  }
  auto is_unique = [](const data::unit_record_t& record) { return (record.at<std::uint8_t>(71) & 0x40) != 0; };

  bool placed = false;
  auto place_one = [&](const data::unit_record_t& record) {
    horizontal_t<int> cell{unset_int, unset_int};
    int facing = 4;
    if (!choose_cell(battle, record, cell, facing, candidates, 0.0)) return;
    if (!put_lower(battle, record, cell, 0, 0, placement.watch, false)) return;
    placed = true;
    if (is_unique(record) && unique_rule) {
      drop_flag_0x40(entries);
      unique_rule = false;
    }
  };
  if (placement.fixed_entries) {
    std::vector<int> ids;
    data::units_on_floor(ids, floor_number(battle));
    for (const int id : ids)
      if (const data::unit_record_t record = exact_unit(id)) place_one(record);
  }
  // Summed after the fixed traps, since placing one of them may already have thinned the entries.
  double total = 0.0;
  for (const auto& e : entries) total += e.entry.weight;
  for (std::int32_t i = 0; i < placement.count; ++i) {
    const auto* entry = draw_entry(battle.rtrap, entries, total, [](const auto& e) { return e.entry.weight; });
    if (entry == nullptr) break;
    // A copy, because place_one may remove entries and leave the drawn pointer dangling.
    const data::unit_record_t record = entry->record;
    place_one(record);
  }
  return placed;
}

// Takes the range from bytes 78 and 79 of the shifted record. With use_maximum the larger bound is
// used and the count costs no draw.
bool add_initial_trap(system_t& battle, bool use_maximum, bool flag) {
  const data::floor_record_t record = setup_record(battle, true);
  if (!record) return false;
  const std::int32_t low = signed_byte(record, 78);
  const std::int32_t high = signed_byte(record, 79);
  trap_placement_t placement;
  placement.record = record;
  placement.count = use_maximum ? std::max(low, high) : count_in(battle.rtrap, low, high);
  placement.flag = flag;
  return place_traps(battle, placement);
}

}  // namespace sorvane::battle
