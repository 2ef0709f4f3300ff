// Populating a floor when it is entered: the floor record that supplies the counts, the initial
// enemies, the stationary objects and characters (stops), the traps and the starting items, with
// the streak-balanced chance of the maze floors' rare extra items. Counts and weighted draws use the
// battle's trap stream, the items the item and acquisition streams, so a restored battle repeats them.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "battle/system/unit_spawn.h"
#include "core/random/xorshift.h"
#include "data/records.h"
#include "data/state/containers.h"
#include "data/weighted_list.h"
#include "script/lua_api.h"

namespace sorvane::battle {

class system_t;

// A signed byte of a floor record (128 and above are negative), as the set-up counts are kept.
inline std::int32_t signed_byte(const data::floor_record_t& record, std::size_t offset) {
  const std::int32_t value = record.at<std::uint8_t>(offset);
  return value >= 128 ? value - 256 : value;
}

// The floor record that supplies the set-up counts: the current floor's record, or the record of
// the nearest floor within the difficulty's shift (second or first 16-bit shift) in the same
// thousand group. Null without a current floor record and without a shifted one.
data::floor_record_t setup_record(system_t& battle, bool second);

// The set-up's weighted draw: d = the stream's next 32-bit output / 2^32 x the list's total, walked
// down the weights; the last entry when the walk runs out. An empty list gives 0 without a draw.
std::int32_t draw_weighted(Xorshift::xorshift_t<64>& stream, const data::weighted_list_t& list);

// The weight multiplier of stop 1014, computed once per battle (kept in `stop_multiplier`).
double stop_multiplier(system_t& battle);

// The initial enemies of a kind (0 ordinary, 1 one special, 2 with the btConfig 65 special chance);
// count 0x80000000 takes the floor record's range. At most 5 + trunc(1.5 x count) attempts; true
// when count enemies stand, else when at least one was placed.
bool add_initial_enemy(system_t& battle, std::int32_t kind, std::int32_t count);

// The stops of the set-up record: its room range in rooms, then its corridor range in corridors
// with the floor's fixed special objects. True when anything was placed.
bool add_initial_stop(system_t& battle);

// One stop-sp record and its summed weight, as the script's table gives them.
struct stop_sp_weight_t {
  std::int32_t id = 0;
  double weight = 0.0;
};
// Reads the script's stop-sp table {percentage, entry, ...} at the index: each entry a record id
// (weight 1) or {id, weight = 1}; the weights of one id add up. An empty or unknown entry is logged
// and skipped. Ids come in ascending order; percentage is 0 when absent.
std::vector<stop_sp_weight_t> read_stop_sp_table(lua_State* state, int index, double& percentage);
// Floor objects on up to percentage % of the free room cells, cycling through the records, each
// repeated trunc(weight) times in ascending id order. An empty list places nothing.
void add_initial_stop_sp(system_t& battle, double percentage, const std::vector<stop_sp_weight_t>& weights);

// What a trap placement places.
struct trap_placement_t {
  data::floor_record_t record;
  std::int32_t count = 0;
  bool flag = false;  // no traps of kind 4, sub-kinds 3 and 4
  bool fixed_entries = true;
  bool only_fixed_kinds = false;
  watch_t watch;  // the new actors start hidden while it holds an object
};
// Fixed traps of the floor, then count weighted draws; at most one unique trap a placement. True
// when any trap was placed.
bool place_traps(system_t& battle, const trap_placement_t& placement);
// The traps of the set-up record (its maximum when use_maximum, else a draw in its range).
bool add_initial_trap(system_t& battle, bool use_maximum, bool flag);

// The floor's starting items; maximum places every listed object of a category with a positive
// count once. True when any item was placed.
bool add_initial_items(system_t& battle, bool maximum);

// Item counts by category: [0] the total, [1..13] the categories.
using category_counts_t = std::array<std::int32_t, 14>;
// Lowers the category counts until their sum is no more than the total (draws with the trap stream).
void fit_category_counts(system_t& battle, category_counts_t& counts);

// The streak-balanced chance roll on one drop roll record of the game data ("rdrp"); marks the roll
// state changed.
bool streak_chance(data::drop_seed_t& roll, double chance);

}  // namespace sorvane::battle
