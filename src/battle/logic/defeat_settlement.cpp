/*
 * Settles what follows a unit's fall: settle_defeat works out the gains, changes the stored state
 * and tells a listener set what to present. reward_listeners_log and settle_defeat_play run it
 * with different listener sets, while reward_listeners_play is a shorter path of its own for an
 * action that removes a unit. Several steps draw from shared random streams and write to the
 * dungeon records, so moving or skipping a draw can change later results. The player's own fall
 * earns nothing and goes through record_player_defeat instead.
 */
#include "battle/logic/defeat_settlement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "battle/act/unit_orders.h"
#include "battle/logic/condition_apply.h"
#include "battle/logic/condition_rules.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/log_presentation.h"
#include "battle/logic/party_visitors.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/weighted_draws.h"
#include "battle/system/item_show.h"
#include "battle/system/party_queries.h"
#include "battle/system/reward_rolls.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/stats/unit_stats.h"
#include "data/valets/youkon.h"
#include "data/weighted_pick.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t unset_cell = static_cast<std::int32_t>(0x80000000u);
constexpr double item_chain_delay = 0.25;

// The low byte of the type holds the party bits and the next byte the enemy bits. Tests on the
// whole type use shifted masks: 0x100, 0x200 and 0x400 there are 0x1, 0x2 and 0x4 of enemy_byte.
std::uint32_t party_byte(const unit::unit_t& u) { return u.type & 0xFFu; }
std::uint32_t enemy_byte(const unit::unit_t& u) { return (u.type >> 8) & 0xFFu; }
// A unit without a record reads as 0, so flag tests on it come out unset.
std::uint8_t record_byte(const unit::unit_t& u, std::size_t at) {
  const data::unit_record_t record = u.record();
  return record ? record.at<std::uint8_t>(at) : 0;
}
bool object_like(const unit::unit_t& u) { return (record_byte(u, 70) & 0x2) != 0; }

// The unit must still know its owner here, even though it has already been taken out of the
// battle's units.
system_t& battle_of(unit::unit_t& u) { return *u.owner(); }

// The item a floor drop of a unit record makes: equipment unworn, other kinds one piece.
data::item_t drop_item_of(const data::unit_record_t& record) { return data::item_t(record, 0); }

// Rounded to the nearest whole number, halves to even; not a number gives 0x80000000.
std::int32_t round_cell(float value) {
  // Converting a NaN to an integer is undefined, so it is caught before the cast.
  if (std::isnan(value)) return unset_cell;
  return static_cast<std::int32_t>(std::nearbyint(value));
}

// The random drop of a fallen object-like unit: one of the floor's drop objects by weight.
void object_drop(unit::unit_t& defeated, const settlement_listeners_t& listeners) {
  system_t& battle = battle_of(defeated);
  // The try itself changes the dungeon record, whether or not it takes a draw.
  data::dungeon().mark_changed();
  if (!stream_chance(dungeon_stream::object_drop, bt_config_double(138, 0.1))) return;
  data::weighted_list_t floor_list;
  data::weighted_objects(floor_list, battle.floor ? battle.floor->base_level : 0);
  weighted_list_t<data::unit_record_t> list;
  double total = 0.0;
  for (const data::weighted_entry_t& entry : floor_list.entries) {
    const data::unit_record_t record = data::find_unit_record(entry.id);
    if (!record || (record.at<std::uint8_t>(69) & 0x8) == 0) continue;
    list.emplace_back(entry.weight, record);
    total += entry.weight * (record.kind() == 6 ? bt_config_int(139, 1) : 1);
  }
  // Leaving here keeps the shuffle and the pick from running on an empty list; the chance above
  // has already been tried by then.
  if (list.empty()) return;
  // A reference to the stream's own word, not a copy: what the shuffle does to it carries over
  // into the pick and into later drops.
  std::uint32_t& state = stream_word(dungeon_stream::object_drop);
  Xorshift::xorshift_t<32>::shuffle_in(state, list.begin(), list.end());
  if (const data::unit_record_t* picked = weighted_pick_32(state, list, total))
    drop_item_near(defeated, drop_item_of(*picked), listeners);
}

// Game variables 19 to 21: where the last boss fell and its facing.
void record_boss_position(const unit::unit_t& defeated) {
  // The centre is rounded first and then moved back by 2 on both axes: a centre of (12.5, 7.0)
  // rounds to 12 and 7 and is stored as 10 and 5.
  const horizontal_t<float> centre = defeated.cell_of();
  const std::int32_t x = round_cell(centre.x);
  const std::int32_t y = round_cell(centre.y);
  data::set_int_var(19, x - 2);
  data::set_int_var(20, y - 2);
  data::set_int_var(21, defeated.dir);
}

// Youriki for every living party member whose race token rolls; second: the action's own defeat.
void party_youriki(unit::unit_t& defeated, bool second, const settlement_listeners_t& listeners) {
  system_t& battle = battle_of(defeated);
  for_each_living_member(battle, [&](unit::unit_t& member) {
    // The roll gives a kind, not an amount; floor_kind_flag turns the kind into the amount for
    // this floor, and 0 or less gives the member nothing.
    const int kind = race_drop_roll(battle, member.base_record_id(), defeated, second);
    if (kind == 0) return;
    const int amount = floor_kind_flag(battle, kind);
    if (amount > 0) {
      listeners.youriki(member, defeated, amount);
      data::add_valet_youriki(member.base_record_id(), amount);
    }
  });
}

// The youkon of a roll as cells in the dungeon-run record's queue.
void queue_youkon(system_t& battle, int roll, std::uint32_t cell) {
  if (roll == 0) return;
  const int amount = floor_kind_flag(battle, roll);
  // One queue entry stands for one piece, so an amount of 3 pushes the same cell three times.
  for (int i = 0; i < amount; ++i) data::dung2().youkon.push_back(cell);
}

// The grid number under the centre of the player's rectangle (the unit's without a player).
std::uint32_t drop_cell(unit::unit_t& defeated) {
  const auto hero = player(battle_of(defeated));
  const horizontal_t<float> centre = hero ? hero->cell_of() : defeated.cell_of();
  return static_cast<std::uint32_t>(stratum::to_grid_no_f(centre));
}

void drop_carried_items(unit::unit_t& defeated, const settlement_listeners_t& listeners) {
  auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&defeated);
  if (enemy == nullptr) return;
  for (const data::item_t& item : enemy->take_carried_items()) drop_item_near(defeated, item, listeners);
}

// The floor item of a drop near the unit, without a listener.
spawned_t<unit::litem_t> place_drop(unit::unit_t& defeated, const data::item_t& item) {
  const data::unit_record_t record = item.record();
  placement_t placement;
  placement.restrict = false;
  placement.kind = record.kind();
  placement.size = unit::size_of(record);
  placement.record_id = record.id();
  placement.system = defeated.owner();
  const free_cell_t found = free_cell_near({defeated.x, defeated.z}, defeated.dir, placement, false, nullptr);
  const horizontal_t<int> cell = found.found ? found.cell : horizontal_t<int>{defeated.x, defeated.z};
  return put_item(battle_of(defeated), record, cell, item, {}, false);
}

// Without a difficulty record the rate is 1.0 and leaves the experience as it is.
double experience_rate(const system_t& battle) {
  return battle.difficulty ? static_cast<double>(battle.difficulty.at<float>(20)) : 1.0;
}

}  // namespace

// The value depends on how far the unit's level lies from the difficulty table's entry for the
// floor, which is looked up separately for bosses (type 0x200): level 12 against an entry of 10
// gives a difference of 2. Without a difficulty record the entry counts as 0, and without a base
// record the scale is 0.
double exp_value(unit::unit_t& defeated) {
  system_t& battle = battle_of(defeated);
  const int floor_level = battle.floor ? battle.floor->base_level : 0;
  const int table = battle.difficulty ? battle.difficulty.value_at(floor_level, (defeated.type & 0x200u) != 0) : 0;
  const int diff = defeated.level() - table;
  const data::unit_record_t base = defeated.base_record();
  const int halvings = base ? base.at<std::int8_t>(32) : 0;
  float scale = base ? base.at<float>(60) : 0.0f;
  // A NaN in the record would otherwise spread through the products below.
  if (std::isnan(scale)) scale = 0.0f;
  double v = data::level_scaled_value(diff, halvings, scale);
  // The maze factor is applied only to a positive value and only when the floor has a record.
  if (v > 0 && battle.floor && battle.floor->record) v *= data::maze_kind_factor(battle.floor->record.data());
  return v;
}

// A boss keeps its share of HP, other units keep the damage they have taken. With 30 of 50 HP and
// a new maximum of 60, a boss gets 30 / 50 * 60 = 36 and another unit 60 - 20 = 40. The result is
// never below 1, so a falling maximum cannot kill, and a unit already under 1 HP is left alone so
// that a level change does not revive it.
void hp_after_level_change(unit::unit_t& unit, const hp_snapshot_t& before) {
  if (unit.hp() < 1.0) return;
  const double new_max = unit.max_hp();
  const double h =
      (unit.type & 0x200u) != 0 ? before.hp / before.max_hp * new_max : new_max - (before.max_hp - before.hp);
  unit.set_hp_capped(std::max(h, 1.0), true, new_max);
}

void give_experience(unit::unit_t* unit, std::int32_t n, unit::unit_t& defeated, bool& first,
                     const settlement_listeners_t& listeners) {
  if (unit == nullptr || n <= 0) return;
  const int before = unit->current_level();
  // Reported before the level cap is tested, so a unit at its maximum level still shows the gain
  // although nothing is added to it.
  listeners.experience(*unit, defeated, n);
  if (unit->level() >= unit->max_level()) return;
  const double max_hp = unit->max_hp();
  // Must be taken before add_exp, since a level change can move the maximum that
  // hp_after_level_change compares with.
  const hp_snapshot_t snapshot{max_hp, unit->hp_capped(max_hp)};
  const data::level_change_t r = unit->add_exp(std::max(n, 1));
  if (r.kind == 0) return;
  // Runs only when the best level crosses the maximum in this very gain, not when it was already
  // there.
  if (r.previous_best < unit->max_level() && r.current_best >= unit->max_level()) unit->normalize_level(1);
  // The HP is adjusted before the listener runs, so the listener sees the unit in its final state.
  hp_after_level_change(*unit, snapshot);
  listeners.level(*unit, defeated, r, before, first);
  // The caller passes the same variable for the player and the members, so only the first level
  // change of the settlement is reported as first.
  first = false;
}

// Each living member receives the whole party share; it is not divided among them. With e = 7 and
// both shares at 0.5, the player and each member get 3.5, cut to 3.
void grant_experience(unit::unit_t& defeated, double e, const settlement_listeners_t& listeners) {
  system_t& battle = battle_of(defeated);
  std::shared_ptr<unit::player_unit_t> hero = player(battle);
  // A fallen player earns nothing; give_experience accepts the null pointer that results.
  if (hero && hero->hp() < 1.0) hero.reset();
  const double player_share = bt_config_double(20, 0.5) * e;
  double party_share = bt_config_double(21, 0.5) * e;
  // A share of at least 1 cannot be scaled below 1: 1.5 with a factor of 0.5 would be 0.75 and is
  // raised to 1. A share that starts below 1 is not raised and is cut to 0.
  if (party_share >= 1) party_share = std::max(bt_config_double(22, 1.0) * party_share, 1.0);
  bool first = true;
  give_experience(hero.get(), static_cast<std::int32_t>(player_share), defeated, first, listeners);
  for_each_living_member(battle, [&](unit::unit_t& member) {
    give_experience(&member, static_cast<std::int32_t>(party_share), defeated, first, listeners);
  });
}

// Reads one of three neighbouring config entries: base for an ordinary enemy, base + 1 for type
// 0x400 or 0x4, base + 2 for the last of its group. Base 42 therefore uses 42 to 44 and base 45
// uses 45 to 47. A null killer still earns the gain, but a killer outside the party does not.
std::int32_t gauge_gain(unit::unit_t* killer, unit::unit_t& defeated, int base) {
  if (enemy_byte(defeated) == 0) return 0;
  if (killer != nullptr && party_byte(*killer) == 0) return 0;
  if ((record_byte(defeated, 69) & 0x40) != 0 || object_like(defeated)) return 0;
  if ((defeated.type & 0x400u) != 0 || (defeated.type & 0x4u) != 0)
    return bt_config_int(static_cast<unsigned>(base + 1), 0);
  const bool last = last_of_group(battle_of(defeated), defeated);
  return bt_config_int(static_cast<unsigned>(last ? base + 2 : base), 0);
}

void money_gain(unit::unit_t& defeated, const settlement_listeners_t& listeners) {
  const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&defeated);
  if (enemy == nullptr) return;
  const unit::enemy_level_record_t& record = enemy->level_record();
  const std::int64_t a = record.has_money ? record.money : 0;
  if (a <= 0) return;
  // A negative stored amount counts as 0.
  const std::int64_t m = std::max<std::int32_t>(data::get_variable(data::var::money), 0);
  const std::int64_t cap = bt_config_int(8, 99999999);
  // The sum of two 32-bit amounts is taken in 64 bits, so that a large carried sum cannot wrap.
  const std::int64_t next = std::min(m + a, cap);
  // Only what fits under the cap is reported: 99999990 held plus 50 carried stops at 99999999, a
  // gain of 9. If the held amount is already at or over the cap, the variable is left untouched.
  const std::int64_t gained = next - m;
  if (gained <= 0) return;
  data::set_int_var(data::var::money, static_cast<std::int32_t>(next));
  listeners.money(defeated, static_cast<std::int32_t>(gained));
}

// Works in two passes: the first applies the conditions and collects what changed per unit, the
// second presents it. A unit that receives several conditions is thus reported once, with all of
// them together.
void kin_conditions(unit::unit_t& defeated, const settlement_listeners_t& listeners) {
  if (!defeated.has_passive(125)) return;
  system_t& battle = battle_of(defeated);
  struct changed_t {
    std::vector<std::int32_t> before;
    std::vector<data::conditioninf_t> records;
  };
  std::map<std::int32_t, changed_t> changed;
  for (const data::passive_record_t& entry : defeated.find_passives(125)) {
    const data::conditioninf_t condition = data::find_condition_record(entry.at<std::int32_t>(20));
    // The record found must carry the very id that was asked for; otherwise the entry is skipped.
    if (!condition || condition.id() != entry.at<std::int32_t>(20)) continue;
    const std::int32_t kin = entry.at<std::int32_t>(16);
    for (const auto& [id, unit] : battle.units) {
      if (!unit || unit->base_record_id() != kin) continue;
      const std::vector<std::int32_t> before = unit->condition_ids();
      apply_param_change(*unit, condition_view_t{condition});
      if (unit->condition_ids() == before) continue;
      auto [it, made] = changed.try_emplace(id);
      // The before-state is kept from the first change only, so the report spans from before any
      // of these conditions to after the last one.
      if (made) it->second.before = before;
      it->second.records.push_back(condition);
    }
  }
  for (auto& [id, change] : changed) {
    const std::shared_ptr<unit::unit_t> unit = battle.find_unit(id);
    if (!unit) continue;
    std::vector<data::conditioninf_t>& records = change.records;
    // std::unique removes only neighbouring duplicates, so the records are sorted by their data
    // pointer first.
    std::stable_sort(records.begin(), records.end(),
                     [](const data::conditioninf_t& a, const data::conditioninf_t& b) { return a.data() < b.data(); });
    records.erase(std::unique(records.begin(), records.end()), records.end());
    // These point into records, which must not change any more once they are taken.
    std::vector<const data::conditioninf_t*> pointers;
    for (const data::conditioninf_t& record : records) pointers.push_back(&record);
    listeners.conditions(defeated, *unit, pointers, change.before, unit->condition_ids());
  }
}

bool drop_item_near(unit::unit_t& defeated, const data::item_t& item, const settlement_listeners_t& listeners) {
  if (!item.record()) return false;
  spawned_t<unit::litem_t> made = place_drop(defeated, item);
  if (!made.object) return false;
  listeners.item(defeated, made.object, made.node, std::shared_ptr<void>());
  return true;
}

// Reasons below 2 bring experience, youriki and money; DP, the gauge and the drops follow for
// every reason except reason_departed. The killer may be null, which rules out youriki but not the
// other gains.
void settle_defeat(unit::unit_t* killer, unit::unit_t& defeated, const data::skill_record_t* cause, int reason,
                   const settlement_listeners_t& listeners) {
  system_t& battle = battle_of(defeated);
  defeated.sync_actor();
  // An object-like unit ends here: it can leave an object drop but brings no experience, no gauge
  // and no kin conditions.
  if (object_like(defeated)) {
    drop_flagged_unit_cells(battle);
    if (reason != reason_departed && (record_byte(defeated, 69) & 0x40) == 0) object_drop(defeated, listeners);
    return;
  }
  const bool boss = (defeated.type & 0x200u) != 0;
  // On a floor of kind 5 any unit that gets this far updates the position, not only a boss.
  if (boss || (battle.floor && battle.floor->floor_kind() == 5)) record_boss_position(defeated);
  if (reason != reason_departed) {
    if (!boss) {
      battle.reward_flag = true;
      data::defeated_kinds().get_mutable().insert(defeated.record_id());
    }
    if (reason < 2) {
      double e = exp_value(defeated);
      if (e > 0) {
        // The factor starts at 1, so a player without passive 15 leaves the experience unchanged.
        double factor = 1.0;
        if (const auto hero = player(battle)) {
          hero->any_passive(15, double_total(factor));
        }
        e *= factor;
      }
      e *= experience_rate(battle);
      if (e > 0) grant_experience(defeated, e, listeners);
      if (killer != nullptr && party_byte(*killer) != 0 && !data::active_valets().get().empty())
        party_youriki(defeated, false, listeners);
      money_gain(defeated, listeners);
    }
    // Bit 0x1 in byte 78 of the causing skill's record withholds both the valet gauge and the DP.
    // A defeat without a cause grants them.
    if (cause == nullptr || !*cause || (cause->at<std::uint8_t>(78) & 0x1) == 0) {
      const bool has_player = player(battle) != nullptr;
      if (data::floor_info().flag == 0) {
        const std::int32_t n = gauge_gain(killer, defeated, 42);
        data::dung2_t::valet_slot_t& slot = data::current_valet_slot();
        // Presented only when add_gauge reports true, and then with the slot's resulting value,
        // not the amount gained.
        if (n != 0 && has_player && slot.add_gauge(n))
          listeners.valet_gauge(slot.id, slot.gauge_value(), slot.gauge_size());
      }
      const std::int32_t n = gauge_gain(killer, defeated, 45);
      if (n != 0 && has_player) {
        // The listener receives the new DP total, not the gain.
        const std::int32_t dp = player_dp_capped(battle) + n;
        set_player_dp(dp);
        listeners.dp(dp);
      }
    }
    drop_carried_items(defeated, listeners);
    // A unit that was called in leaves no kotodama, no youkon and no random item.
    if (!(defeated.ai_record && defeated.ai_record->called_in)) {
      const bool special = (defeated.type & 0x400u) != 0 || (defeated.type & 0x4u) != 0;
      if ((defeated.type & 0x100u) != 0 || special) {
        // Kotodama goes first: youkon is rolled only when the check returns 0, so one defeat never
        // queues both.
        const std::int32_t k = kotodama_check(battle, defeated.base_record_id(), special);
        if (k != 0)
          data::dung2().kotodama.push_back({k, drop_cell(defeated)});
        else
          queue_youkon(battle, roll_youkon_drop(battle, special, false), drop_cell(defeated));
      }
      drop_carried_items(defeated, listeners);
      if ((defeated.type & 0x400u) != 0) {
        const double p = bt_config_double(121, 0.0);
        // A chance of 1 or more drops without drawing, and 0 or less neither draws nor drops. At
        // 0.25 the item drops when the draw is below 0.25. The choice of the item then draws from
        // the same stream.
        if (p >= 1 || (p > 0 && p > battle.ritem.next_unit())) {
          const data::unit_record_t record = data::find_unit_record(data::pick_config_weighted(true, battle.ritem));
          if (record) drop_item_near(defeated, drop_item_of(record), listeners);
        }
      }
    }
  }
  kin_conditions(defeated, listeners);
}

void reward_listeners_log(act::action_t& action, unit::unit_t* killer, unit::unit_t& defeated,
                          const data::skill_record_t* cause, int reason, const horizontal_t<int>* position) {
  // The dereferenced result is a temporary that lives to the end of this statement, so the
  // listeners last for the whole settlement.
  settle_defeat(killer, defeated, cause, reason, *log_listeners(action, position));
}

void settle_defeat_play(act::order_list& list, unit::unit_t* killer, unit::unit_t& defeated, int reason,
                        bool hide_twice) {
  settle_defeat(killer, defeated, nullptr, reason, *play_listeners(list, defeated, nullptr));
  // Pushed after the settlement, so the actor is hidden only behind the orders the settlement has
  // already put in the list.
  if (hide_twice || reason == reason_departed)
    list.push_back(act::make_dead_to_hide_order(defeated.id(), defeated, false));
  else
    list.push_back(act::make_dead_to_hide_order(defeated));
}

void reward_listeners_play(act::action_t& action, unit::unit_t* killer, unit::unit_t& defeated, int reason) {
  if (object_like(defeated)) return;
  system_t& battle = battle_of(defeated);
  battle.reward_flag = true;
  const std::unique_ptr<const settlement_listeners_t> rewards = action_reward_listeners(action);
  const settlement_listeners_t& listeners = *rewards;
  // The reverse of settle_defeat: here experience is given for reasons from 2 up, scaled by config
  // 23, and the gauge gets the fixed amount of config 48 whoever the killer is.
  if (reason >= 2) {
    double e = exp_value(defeated);
    if (e > 0) e *= bt_config_double(23, 1.0) * experience_rate(battle);
    if (e > 0) grant_experience(defeated, e, listeners);
    if (data::floor_info().flag == 0) {
      const std::int32_t n = bt_config_int(48, 0);
      data::dung2_t::valet_slot_t& slot = data::current_valet_slot();
      if (n > 0 && slot.add_gauge(n)) action.push_show_valet_turn(slot.id, slot.gauge_value(), slot.gauge_size());
    }
  }
  // Youkon, youriki and money need a killer from the party, whatever the reason is.
  if (killer != nullptr && party_byte(*killer) != 0) {
    const bool special = (defeated.type & 0x400u) != 0 || (defeated.type & 0x4u) != 0;
    queue_youkon(battle, roll_youkon_drop(battle, special, true), drop_cell(defeated));
    if (!data::active_valets().get().empty()) party_youriki(defeated, true, listeners);
    money_gain(defeated, listeners);
  }
  auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&defeated);
  if (enemy == nullptr) return;
  std::shared_ptr<void> chain = make_item_chain(battle.ui().wait_time(0.0));
  for (const data::item_t& item : enemy->take_carried_items()) {
    const spawned_t<unit::litem_t> made = place_drop(defeated, item);
    // Each placed item is added to one shared chain with the same delay, which is why place_drop
    // is used here and not drop_item_near with its listener.
    if (made.object) log_presentation()->chain_item_show(chain, made.object, item_chain_delay);
  }
  // The chain is handed over last because the loop above still extends it; after the move it must
  // not be used.
  action.push_discard_object7(std::move(chain));
}

void record_player_defeat(unit::unit_t* killer, unit::unit_t& player_unit, int reason, const killer_record_t* record) {
  player_unit.sync_actor();
  // Any value other than -1 means a result is already set, and the first one stands.
  if (data::latest_result().result != -1) return;
  system_t& battle = battle_of(player_unit);
  data::latest_result_t& result = refresh_latest_result();
  result.boss_alive = std::any_of(battle.units.begin(), battle.units.end(), [](const auto& entry) {
    return entry.second && (entry.second->type & 0x200u) != 0 && entry.second->hp() >= 1.0;
  });
  std::uint32_t flags = 0;
  // The second flag byte keeps its other bits; the mirror of the general record sets bit 0x2.
  std::uint32_t second = ((result.flags >> 8) & 0xFDu) | (battle.general.mirror != 0 ? 0x2u : 0u);
  result.result = 3;
  // The enemy bits do not keep their order: 0x1 becomes 0x4, 0x4 becomes 0x8 and 0x2 becomes 0x10.
  const auto side_bits = [](std::uint32_t party, std::uint32_t enemy) {
    return ((party & 0x1u) != 0 ? 0x1u : 0u) | ((party & 0x2u) != 0 ? 0x2u : 0u) | ((enemy & 0x1u) != 0 ? 0x4u : 0u) |
           ((enemy & 0x4u) != 0 ? 0x8u : 0u) | ((enemy & 0x2u) != 0 ? 0x10u : 0u);
  };
  if (killer != nullptr) {
    flags = side_bits(party_byte(*killer), enemy_byte(*killer)) | (killer == &player_unit ? 0x40u : 0u);
    result.value = killer->record_id();
  } else if (record != nullptr) {
    flags = side_bits(record->party, record->enemy) | (record->id == player_unit.base_record_id() ? 0x40u : 0u);
    result.value = record->id;
  } else {
    flags = 0x40u;
    result.value = 0;
  }
  // These three ids are stored as 0 and marked with 0x40, as if there were no killer, though the
  // side bits stay. This comes before the switch because reasons 1, 3 and 4 clear 0x40 again.
  if (result.value == 10 || result.value == 20 || result.value == 30) {
    result.value = 0;
    flags |= 0x40u;
  }
  // Example: a killer with enemy byte 0x2 gives 0x10, and reason 1 turns that into 0x30. Reason 4
  // marks the second byte instead of the first.
  switch (reason) {
    case 1:
      flags = (flags & ~0x40u) | 0x20u;
      break;
    case 2:
      flags |= 0x40u;
      break;
    case 3:
      flags = (flags & ~0xC0u) | 0x80u;
      break;
    case 4:
      second |= 0x1u;
      flags &= ~0x40u;
      break;
    default:
      break;
  }
  // Replaces the two low bytes and keeps the upper 16 bits of the stored flags.
  result.flags = (result.flags & ~0xFFFFu) | flags | (second << 8);
}

}  // namespace sorvane::battle::logic
