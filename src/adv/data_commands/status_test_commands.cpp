/*
 * Puts the player, the party's valets and the gauge into a requested condition for tests. Both
 * commands set the player's level first, because the HP maximum is derived from it, and then
 * overwrite the status values. Valets are handled last, by party place; empty places and ids
 * without a valet are skipped.
 */
#include "adv/data_commands/status_test_commands.h"

#include <algorithm>
#include <array>
#include <limits>

#include "data/items/passive_index.h"
#include "data/levels.h"
#include "data/query/data_io.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"
#include "data/stats/unit_stats.h"
#include "data/valets/valets.h"
#include "script/bindings/number_conversion.h"

namespace sorvane::data::lua {

namespace {

constexpr double full_hp = std::numeric_limits<double>::max();
constexpr std::int32_t test_unit = 10;  // the unit record whose base HP the first test command reads

// The test levels start at the low end of their experience, also a level that does not change.
void set_player_level_for_test(std::int32_t level) { player_record_mutable().set_level(level, level_limit(0), 1); }

// A share of the maximum, at least 1; a share of 1 or more is full HP.
double share_of(double maximum, double ratio, double rounding) {
  // Half of 80 with rounding 0.5 gives 40.5; a ratio of 0 or below gives 1, so no share leaves its
  // target dead. A NaN ratio fails the comparison and counts as full.
  return ratio < 1.0 ? std::max(maximum * ratio + rounding, 1.0) : full_hp;
}

double valet_maximum_hp(std::int32_t id) { return valet_hp_with_passives(valet_max_hp(id), id); }

}  // namespace

void test_status(std::int32_t level, double hp_ratio, std::int32_t mp, double dp, double, double, std::int32_t tp,
                 std::int32_t valet_level, double valet_hp_ratio) {
  set_player_level_for_test(level);
  status_value_t& s = status().get_mutable();
  if (const unit_record_t unit = find_unit_record(test_unit)) {
    // The level is read back from the record instead of taken from the argument, since the level
    // limit may have changed it.
    const double base = unit_base_stats(player_record().level, false, false, false, unit)[0];
    // Unlike share_of, a ratio above 1 is applied as it stands: 2 stores twice the base HP.
    // Without the unit record the HP keeps its former value.
    s.hp = std::max(base * hp_ratio, 1.0);
  }
  s.mp = mp;
  s.tp = tp;
  s.dp = script::ToInt32(dp);
  for (const std::int32_t id : party()) {
    if (id == 0 || find_valet(id) == nullptr) continue;
    valet_entry_t& valet = valets_mutable().at(id);
    // The level goes before the HP, so that the maximum below is taken at the new level.
    valet.level.set_level(valet_level, valet_level_limit(valet), 1);
    set_valet_hp(id, share_of(valet_maximum_hp(id), valet_hp_ratio, 0.0));
  }
}

void test_status2(std::int32_t level, double hp_ratio, std::int32_t mp, std::int32_t dp, std::int32_t tp,
                  double valet_hp1, double valet_hp2, double valet_hp3, std::int32_t gauge) {
  set_player_level_for_test(level);
  io_t io;
  camp::io_t::status_view_t view;
  // Read after the level change and before the HP is overwritten, so the share refers to the new
  // level's maximum.
  const double maximum = io.status_of(view).current[0];
  status_value_t& s = status().get_mutable();
  s.hp = share_of(maximum, hp_ratio, 0.5);
  s.mp = mp;
  s.dp = dp;
  s.tp = tp;
  const std::array<double, 3> ratios = {valet_hp1, valet_hp2, valet_hp3};
  const party_t members = party();
  // Ratios go with party places, not with valets found: in a party of 5, 0, 7 the valet 7 takes
  // the third ratio. The loop stops at the shorter of the two lists.
  for (std::size_t i = 0; i < ratios.size() && i < members.size(); ++i) {
    const std::int32_t id = members[i];
    if (id == 0 || find_valet(id) == nullptr) continue;
    set_valet_hp(id, share_of(valet_maximum_hp(id), ratios[i], 0.0));
  }
  dung2_t::valet_slot_t& slot = dung2().valet_slot;
  // A blocked slot keeps its marker and gets no gauge. Elsewhere 600 is stored as 511 and -5 as 0.
  if (slot.id != dung2_t::valet_slot_t::blocked) slot.set_gauge(std::clamp(gauge, 0, 511));
}

}  // namespace sorvane::data::lua
