/*
 * Carries out the recurring upkeep of a party in battle: DP growth, food, slow HP gain and loss,
 * the loss countdown and the regrowth of traps. hunger_step spends food and calls regenerate and
 * starve, which only bank amounts in the unit's general; take_accumulated_hp later moves what is
 * due into an HP change record. The other steps change their state directly and append orders to
 * the caller's list. The food counter, danger and loss belong to the battle, while the food marker
 * and the trap mark are kept in the dungeon data. Steps that need the battle do nothing for a unit
 * without an owner.
 */
#include "battle/logic/party_upkeep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/act/bound_orders.h"
#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/logic/dungeon_marks.h"
#include "battle/logic/restrictions.h"
#include "battle/logic/rule_predicates.h"
#include "battle/system/initial_setup.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "data/bt_config.h"
#include "data/deviltry.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t skill_announced_message = 182;
constexpr std::int32_t loss_over_message = 250;
constexpr int trap_object_kind = 4;

struct merge_row_t {
  std::int32_t combined, part_a, part_b;
};
constexpr merge_row_t merge_rows[] = {
    {0x12010016, 0x12010011, 0x12010014},
    {0x12010017, 0x12010012, 0x12010015},
    {0x12010019, 0x12010013, 0x12010018},
};

gameid::UNIT_ID id_of(const unit::unit_t* unit) { return unit != nullptr ? unit->id() : 0; }

// The passive entries of a kind with their counts: the index's, then the condition map's (count 1).
template <class Visit>
void visit_counted(unit::unit_t& unit, std::int32_t kind, Visit visit) {
  const auto [first, last] = unit.passives().equal_range(kind);
  for (auto it = first; it != last; ++it) visit(it->second.first.record, static_cast<int>(it->second.second));
  // A condition counts once, and conditions that carry no passive record are passed over.
  const auto [cfirst, clast] = unit.conditions().equal_range(kind);
  for (auto it = cfirst; it != clast; ++it) {
    if (it->second.passive) visit(it->second.passive, 1);
  }
}

void add_to_accumulator(unit::unit_t& unit, std::int32_t amount) {
  // Gain and loss never offset each other: with 700 banked, an amount of -50 leaves -50, not 650.
  // An amount of zero changes nothing.
  if ((amount < 0 && unit.general > 0) || (amount > 0 && unit.general < 0)) unit.general = 0;
  unit.general += amount;
}

// The consumption rate of the party's food this turn.
std::int32_t consumption_rate(system_t& battle, unit::player_unit_t& player) {
  std::int32_t r = bt_config_int(84, 20);
  const auto apply = [&r](unit::unit_t& unit) {
    visit_counted(unit, 10, [&r](const data::passive_record_t& entry, int n) {
      // The entry's minimum is applied at once, so the order of entries matters. From 20, an entry
      // of -15 counted twice with a minimum of 5 gives 5, and a later entry adds to that 5.
      r = std::max(entry.at<std::int32_t>(16), r + entry.at<std::int32_t>(20) * n);
    });
  };
  for (const auto& [place, member] : battle.party) {
    if (const std::shared_ptr<unit::unit_t> unit = member.lock()) apply(*unit);
  }
  apply(player);
  if (battle.difficulty) {
    const std::int32_t least = battle.difficulty.tp_least();
    // The difficulty's bonus consumption is on while the general record's flag is set.
    if (battle.general.flag != 0)
      r = std::max(least, static_cast<std::int32_t>(std::trunc(r * (bt_config_double(86, 0.0) + 1.0))));
    // A factor of 0 skips the step entirely, so the rate is not even raised to the least value
    // here. Otherwise the product is truncated: 25 with a factor of 0.5 becomes 37.
    const float factor = battle.difficulty.tp_factor();
    if (factor != 0.0f) r = std::max(least, static_cast<std::int32_t>(std::trunc(r * (factor + 1.0))));
  }
  return r;
}

}  // namespace

int floor_kind(const system_t& battle) { return battle.floor ? battle.floor->floor_kind() : 0; }

// A row applies only when the list holds nothing but its parts, and one part is enough: 0x12010011
// alone becomes 0x12010016, while 0x12010011 with 0x12010012 stays as it is. An empty list passes
// the all_of test, so has_part is what keeps it empty.
void merge_deviltry(std::vector<std::int32_t>& ids) {
  for (const merge_row_t& row : merge_rows) {
    const bool has_part = std::find(ids.begin(), ids.end(), row.part_a) != ids.end() ||
                          std::find(ids.begin(), ids.end(), row.part_b) != ids.end();
    const bool only_parts =
        std::all_of(ids.begin(), ids.end(), [&row](std::int32_t id) { return id == row.part_a || id == row.part_b; });
    if (!has_part || !only_parts) continue;
    std::erase_if(ids, [&row](std::int32_t id) { return id == row.part_a || id == row.part_b; });
    ids.push_back(row.combined);
  }
}

void dp_step(unit::player_unit_t& player, act::order_list& orders) {
  system_t* battle = player.owner();
  if (battle == nullptr) return;
  const std::int32_t cap = player.party_count_value();
  const std::int32_t old = player_raw_dp();
  // A negative value counts as 0 before the increase, and a value above the cap is pulled down to
  // it: 7 with a cap of 5 becomes 5. At the cap nothing changes and no order is made.
  const std::int32_t dp = std::min(std::max(old, 0) + 1, cap);
  if (dp == old) return;
  // Collects the skills that cannot be used yet. This must happen before set_player_dp, since the
  // ones that pass the same test afterwards are those the new DP has just unlocked.
  if (!player.deviltry_built) {
    player.deviltry_built = true;
    player.deviltry.clear();
    data::record_table_t& table = data::record_table(data::table_id::deviltry);
    for (const std::uint8_t* row = table.begin(); row != table.end(); row += table.record_size()) {
      const data::skill_record_t skill = data::find_skill_record(data::deviltry_record_t(row).entry());
      if (skill && !can_use_with_dp(player, skill)) player.deviltry.push_back(skill);
    }
  }
  set_player_dp(dp);
  orders.push_back(act::new_change_dp_t(player_dp(cap)));

  std::vector<std::int32_t> ids;
  for (const data::skill_record_t& skill : player.deviltry) {
    if (can_use_with_dp(player, skill)) ids.push_back(skill.id());
  }
  // Merging comes before the texts are made, so parts that unlock together are announced by a
  // single line.
  merge_deviltry(ids);
  for (const std::int32_t id : ids) {
    std::string text = bt_message_t(skill_announced_message).fill_skill(id).to_string().str();
    if (!text.empty()) orders.push_back(act::make_log_order(player.id(), 0, std::move(text)));
  }
  if (!ids.empty()) {
    for (const auto& [place, member] : battle->party) {
      if (const std::shared_ptr<unit::unit_t> unit = member.lock()) orders.push_back(act::new_flash_unit_t(unit->id()));
    }
  }
  // Dropping the list makes the next step collect it again from the DP then held.
  player.deviltry_built = false;
  player.deviltry.clear();
}

void hunger_step(unit::player_unit_t& player, act::order_list& orders) {
  system_t* battle = player.owner();
  if (battle == nullptr) return;
  // While this holds, the party starves even with food left, and regeneration is withheld.
  const bool starvation_double = floor_kind(*battle) != 2 && battle->danger_flag;
  const std::int32_t max_tp = bt_config_int(3, 1);
  const std::int32_t tp = player_raw_tp();
  const std::int32_t food = std::max(std::min(tp, std::max(max_tp, 0)), 0);
  data::dung2_t& run = data::dung2();
  // Food above the marker of the previous step means it was replenished in between; the counter
  // then starts over and this step consumes nothing.
  const bool restored = food > run.marker;
  run.marker = food;

  if (tp > 0) {
    if (restored) {
      battle->general_b = 0;
    } else {
      battle->general_b += consumption_rate(*battle, player);
      // With a rate of 20 and a limit of 200, the tenth step takes one point. Any excess over the
      // limit is dropped, not carried over.
      if (battle->general_b >= bt_config_int(87, 200)) {
        battle->general_b = 0;
        const std::int32_t now = tp - 1;
        set_player_tp(now);
        orders.push_back(std::make_shared<act::change_tp_t>(player.id(), player.id(), now, max_tp));
        int kind = 0;
        // The player speaks only on the step that crosses a threshold: 21 to 20 and 11 to 10 give
        // kind 33, 1 to 0 gives kind 34, and 20 to 19 stays silent.
        if (now <= 0 && 0 < tp) {
          kind = 34;
        } else if ((now <= 10 && 10 < tp) || (now <= 20 && 20 < tp)) {
          kind = 33;
        }
        if (kind != 0) orders.push_back(act::new_speak_t_for(player.id(), 0, player.list_for(kind, 0)));
      }
    }
    if (!starvation_double) regenerate(player, player.max_hp());
  } else {
    battle->general_b = 0;
  }
  // TP is read again so that losing the last point counts in this same step. The factor is 1
  // without food, 2 under the doubling condition and 3 with both.
  const int factor = (starvation_double ? 2 : 0) + (player_raw_tp() <= 0 ? 1 : 0);
  if (factor > 0) starve(player, player.max_hp(), factor);
}

void regenerate(unit::unit_t& unit, double max_hp) {
  // With settings of 200, 1.0 and 0.5, level 20 gives a base of 180 and a share of 90, so 100 max
  // HP banks 9000. From level 200 on the share is no longer positive, and the clamp below keeps it
  // from draining HP.
  const double base = bt_config_int(88, 200) - bt_config_double(89, 1.0) * unit.level();
  const double each = bt_config_double(90, 0.5) * base;
  // Each entry once, whatever its count.
  double mult = 1.0;
  visit_counted(unit, 92, [&mult](const data::passive_record_t& entry, int) {
    const float value = entry.at<float>(32);
    if (value > 0.0f) mult += value;
  });
  add_to_accumulator(unit, static_cast<std::int32_t>(std::trunc(std::max(each, 0.0) * max_hp * mult)));
}

// The amount is negative, so it also wipes out any gain banked earlier. With 0.05, 100 max HP and
// factor 3 it comes to -15000.
void starve(unit::unit_t& unit, double max_hp, int factor) {
  add_to_accumulator(unit,
                     static_cast<std::int32_t>(std::trunc(bt_config_double(83, 0.05) * max_hp * -1000.0 * factor)));
}

void take_accumulated_hp(unit::unit_t& unit, hp_change_t& record, bool with_deltas) {
  const std::int32_t d = unit.take_general_whole();
  if (d == 0) return;
  record.total += d;
  if (d < 0) {
    // Kind 3 is set only while no other kind has been recorded, so an earlier cause is kept. Gains
    // change the total alone.
    if (record.kind == -1) record.kind = 3;
    if (with_deltas) record.deltas.push_back(d);
  }
}

void count_down_loss(unit::unit_t& unit, act::order_list& orders, const unit::unit_t* cause) {
  system_t* battle = unit.owner();
  if (battle == nullptr || !battle->general.loss) return;
  battle->general.loss->value -= 1;
  // A value of 2 survives one call and ends on the next. The unit supplies the battle and the
  // text, while the cause only gives the orders their id, 0 when null.
  if (battle->general.loss->value >= 1) return;
  battle->general.loss.reset();
  std::string text = bt_message_t(loss_over_message).fill_unit(unit).to_string().str();
  orders.push_back(act::new_show_loss_t(id_of(cause), false));
  orders.push_back(act::make_log_order(id_of(cause), 0, std::move(text)));
}

void regrow_traps(unit::unit_t& unit, act::order_list& orders, const unit::unit_t* cause) {
  system_t* battle = unit.owner();
  if (battle == nullptr) return;
  const data::dungeon_value_t& run = data::dungeon().get();
  const std::int32_t next = regrowth_mark(run);
  if (!unit.has_passive(14)) {
    // A mark of 0 means none is set. Without the passive a leftover mark is cleared, so gaining
    // the passive again starts a fresh interval.
    if (next != 0) {
      data::dungeon_value_t& changed = data::dungeon().get_mutable();
      regrowth_mark(changed) = 0;
      pending_word(changed) = 0;
    }
    return;
  }
  if (battle->danger < next) return;
  std::int32_t count = 0;
  for (const lower_index_t::entry_t& entry : battle->lowers.entries()) {
    if (entry.lower->record() && entry.lower->record().kind() == trap_object_kind) ++count;
  }
  // Each entry adds its share once, whatever its count (three carried copies lay no more than one),
  // up to its cap of traps on the floor; the shortest interval stands.
  std::int32_t add = 0;
  std::int32_t interval = std::numeric_limits<std::int32_t>::max();
  bool any = false;
  const data::passive_predicate_t share = limited_total(count, add, interval);
  visit_counted(unit, 14, [&any, &share](const data::passive_record_t& row, int) {
    any = true;
    share(row);
  });
  // Without an entry the interval would still be the largest integer, and adding the danger to it
  // would overflow.
  if (!any) interval = 1;
  // With no mark set yet, this call lays nothing and only sets the first mark below.
  if (add > 0 && next != 0) {
    // The new traps' actors stay hidden until the order releases the holder.
    std::shared_ptr<void> placed = std::make_shared<int>(0);
    trap_placement_t placement;
    placement.count = add;
    placement.flag = true;
    placement.fixed_entries = false;
    placement.only_fixed_kinds = true;
    placement.watch.handle = placed;
    place_traps(*battle, placement);
    orders.push_back(
        std::make_shared<act::discard_t>(cause != nullptr ? act::binding_t::of(cause->id()) : act::binding_t::free(), 0,
                                         act::objects_t{std::move(placed)}));
  }
  // The next regrowth is due once danger has risen by the interval: danger 40 and interval 30 give
  // 70. The lower bound of 1 keeps a set mark distinct from 0.
  const std::int32_t mark = std::max(interval, 1) + battle->danger;
  data::dungeon_value_t& changed = data::dungeon().get_mutable();
  pending_word(changed) = 0;
  regrowth_mark(changed) = std::max(mark, 1);
}

}  // namespace sorvane::battle::logic
