/*
 * Runs the per-turn upkeep of the player, valets and enemies, pushing orders into the caller's
 * list in the order they are to play. Each upkeep gathers its HP changes in one change record and
 * applies it as its last step, since that is where a unit may fall and depart. The had_turn mark
 * in a unit's record holds back some steps, such as hunger and regeneration, until the unit has
 * been through an upkeep before. An enemy's disguise is settled ahead of the rest of its upkeep
 * and can replace it.
 */
#include "battle/logic/turn_upkeep.h"

#include <algorithm>
#include <cstdlib>

#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/ai/unit_facts.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/condition_step.h"
#include "battle/logic/departure.h"
#include "battle/logic/hp_change.h"
#include "battle/logic/party_upkeep.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "data/floor_kinds.h"
#include "data/items/passive_index.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"

namespace sorvane::battle::logic {
namespace {

// The gauge stops growing here: at 510 a turn still adds one, at 511 it adds none.
constexpr std::int32_t gauge_limit = 511;
constexpr int disguise_passive = 84;

// A result of -1 means the battle is still open; with any other value the player's upkeep and a
// valet's full upkeep do nothing.
bool battle_decided() { return data::latest_result().result != -1; }

// The change record applied by the unit's kind: a valet that falls departs and is hidden, any
// other unit departs and has its defeat settled with the record's kind.
void apply_change(unit::unit_t& unit, act::order_list& orders, hp_change_t& record, unit::unit_t* cause) {
  if (dynamic_cast<unit::valet_unit_t*>(&unit) != nullptr)
    after_hp_result_hide(unit, record, orders, cause);
  else
    after_hp_result_follow(unit, record, orders, cause);
}

void valet_gauge(unit::player_unit_t& player, act::order_list& orders) {
  if (data::floor_info().flag != 0) return;
  // The gauge grows only with a valet in the slot. The order goes either way and names the slot's
  // valet: none (0) for an empty or a blocked slot, whose order then shows nothing and leaves
  // nothing in the drivers to hold the player's next command back.
  data::dung2_t::valet_slot_t& slot = data::current_valet_slot();
  const bool has_valet = slot.has_valet();
  if (has_valet && slot.gauge_value() < gauge_limit) slot.add_gauge(1);
  orders.push_back(act::make_change_valet_turn_order(player.id(), 0, has_valet ? slot.id : 0, slot.gauge_value(),
                                                     slot.gauge_size()));
}

// The AI record's per-turn marks of a valet or an enemy.
ai_t& start_ai_turn(unit::unit_t& unit, bool& had_turn) {
  ai_t& ai = ai_of(unit);
  ai.turn_map.clear();
  had_turn = ai.had_turn;
  ai.had_turn = true;
  ai.streams[2].next();
  ai.streams[3].next();
  return ai;
}

void proximity(unit::unit_t& unit, act::order_list& orders) {
  if (auto* npc = dynamic_cast<unit::npc_unit_t*>(&unit)) npc->proximity_step(orders, false);
}

// The disguise's entries taken off (the enemy shows itself); true when it had any.
bool reveal(unit::unit_t& enemy, act::order_list& orders, unit::unit_t* cause) {
  // Taken before the removal, because the stat change is worked out from the condition ids before
  // and after it.
  const std::vector<std::int32_t> before = enemy.condition_ids();
  const data::condition_change_t taken = data::collect_passive(enemy.passive_table(), condition_disguise);
  if (!taken.removed) return false;
  apply_stat_changes_play(orders, enemy, before, enemy.condition_ids(), {}, cause);
  orders.push_back(act::make_actor_condition_order(cause != nullptr ? cause->id() : 0, enemy, enemy.sorted_ids(),
                                                   enemy.passive95_values()));
  return true;
}

// Whether the player or a member of the party sees the enemy in its room by the enemy's own sight.
bool seen_by_party(unit::unit_t& enemy, system_t& battle, int room) {
  const sight_t sight = sight_of(enemy);
  if (const auto pc = player(battle); pc && can_see(enemy, *pc, room, sight)) return true;
  return battle.walk_party([&](unit::unit_t& member) { return can_see(enemy, member, room, sight); });
}

bool may_disguise(unit::unit_t& enemy, system_t& battle) {
  const int room = cell_record_at(battle.grid(), {enemy.x, enemy.z});
  // A negative record means the cell belongs to no room, and the sight and room cell tests below
  // need one.
  if (room < 0) return false;
  if (seen_by_party(enemy, battle, room)) return false;
  for (const auto& [kind, entry] : enemy.conditions()) {
    if (entry.condition && (entry.condition.flags42() & 0x4) != 0) return false;
  }
  if (battle.lowers.any_at(cell_key(enemy.x, enemy.z))) return false;
  for (const stratum::grid_no cell : battle.grid().room_cells(room)) {
    if (cells_adjacent(stratum::from_grid_no(cell), {enemy.x, enemy.z})) return false;
  }
  // The strongest entry decides; chances are not added up. A chance of 1 or more succeeds and one
  // of 0 or less fails, both without a draw, so the gauge stream moves only in between: at 0.3 a
  // draw of 0.29 disguises the enemy and 0.3 does not.
  float chance = 0.0f;
  for (const data::passive_record_t& entry : enemy.find_passives(disguise_passive))
    chance = std::max(chance, entry.at<float>(36));
  if (chance < 1.0f) {
    if (!(chance > 0.0f)) return false;
    if (!(gauge_stream_of(enemy).next_unit() < chance)) return false;
  }
  return true;
}

}  // namespace

act::order_list begin_player_turn(system_t& battle) {
  act::order_list orders;
  ++action_serial();
  // Every unit's log is reset before the player's upkeep, which writes its own marks into the
  // player's log.
  battle.for_each_unit([](unit::unit_t& unit) { log_of(unit).reset_turn(unit); });
  if (const std::shared_ptr<unit::player_unit_t> pc = player(battle)) {
    log_t& record = log_of(*pc);
    if (record.passive28_count == 0) {
      player_upkeep(*pc, orders, nullptr);
    } else if (pc->check_passive_28_27() != 0) {
      record.passive28_count.set(*pc, 0);
    }
  }
  battle.first_a = true;
  battle.first_b = true;
  return orders;
}

void player_upkeep(unit::player_unit_t& player, act::order_list& orders, unit::unit_t* cause) {
  if (battle_decided()) return;
  system_t* battle = player.owner();
  log_t& record = log_of(player);
  // Read before the mark is set: on the first upkeep the DP and hunger steps are skipped, while
  // conditions, natural changes and the valet gauge still run.
  const bool had_turn = record.had_turn;
  record.had_turn = true;
  condition_step(orders, player, nullptr);
  count_down_loss(player, orders, cause);
  regrow_traps(player, orders, cause);
  hp_change_t change;
  natural_changes(player, orders, cause, change, nullptr, natural_rates | natural_floor);
  if (had_turn && battle != nullptr && floor_kind(*battle) != 2) dp_step(player, orders);
  valet_gauge(player, orders);

  // A negative mirror is turned to 1 here, and hunger and the accumulated HP are left out for this
  // turn. As the value is now nonzero, the clamp below already shields the player from this turn's
  // loss.
  if (battle != nullptr && battle->general.mirror < 0) {
    battle->general.mirror = 1;
    data::set_int_var(data::var::sacrifice, 1);
    battle->general_b = 0;
  } else {
    if (had_turn && !player.has_passive(24) && player.hp() >= 1.0) hunger_step(player, orders);
    take_accumulated_hp(player, change, true);
  }

  if (change.total == 0 && change.deltas.empty()) return;
  // Loss is dropped and gain kept: a total of -5 becomes 0, while 3 stays 3.
  if ((battle != nullptr && battle->general.mirror != 0) || player.has_passive(82))
    change.total = std::max(change.total, 0);
  // Tested again because the clamp may have just emptied the record; with deltas present a total
  // of 0 is still applied.
  if (change.total == 0 && change.deltas.empty()) return;
  apply_change(player, orders, change, cause);
}

void valet_upkeep(unit::unit_t& valet, act::order_list& orders, unit::unit_t* cause, bool follow_only) {
  hp_change_t change;
  // The short form ignores whether the battle is decided and leaves the AI record alone, so the
  // valet's streams and had_turn mark do not move.
  if (follow_only) {
    natural_changes(valet, orders, cause, change, &valet, natural_rates | natural_floor);
    apply_change(valet, orders, change, cause);
    return;
  }
  if (battle_decided()) return;
  bool had_turn = false;
  start_ai_turn(valet, had_turn);
  proximity(valet, orders);
  condition_step(orders, valet, nullptr);
  natural_changes(valet, orders, cause, change, nullptr, natural_rates | natural_floor);
  if (had_turn && !valet.has_passive(24) && valet.hp() >= 1.0) {
    // Regeneration depends on the player's TP, not on anything of the valet's; at 0 the valet
    // still takes its accumulated HP.
    if (player_tp() > 0) regenerate(valet, valet.max_hp());
    take_accumulated_hp(valet, change, false);
  }
  apply_change(valet, orders, change, cause);
}

void enemy_upkeep(unit::unit_t& enemy, act::order_list& orders, unit::unit_t* cause) {
  orders.push_back(act::new_on_enemy_t_for(enemy.id(), 0));
  // A decided battle skips only the AI marks here; unlike the player's and valet's upkeep, the
  // rest still runs.
  if (!battle_decided()) {
    bool had_turn = false;
    start_ai_turn(enemy, had_turn);
  }
  // A turn spent in disguise ends here, so the countdown stands still and neither conditions nor
  // natural changes are worked out.
  if (enemy.has_passive(disguise_passive) && try_disguise(enemy, orders, cause)) return;
  ai_t& ai = ai_of(enemy);
  if (ai.countdown > 0) --ai.countdown;
  proximity(enemy, orders);
  condition_step(orders, enemy, nullptr);
  hp_change_t change;
  natural_changes(enemy, orders, cause, change, nullptr, natural_rates | natural_floor);
  apply_change(enemy, orders, change, cause);
}

void floor_only_upkeep(unit::unit_t& unit, act::order_list& orders, unit::unit_t* cause) {
  hp_change_t change;
  // With the floor bit alone and no AI marks or condition step, a second cycle does not count as
  // another turn for the unit.
  natural_changes(unit, orders, cause, change, nullptr, natural_floor);
  apply_change(unit, orders, change, cause);
}

// An undisguised enemy tries to take the disguise, and succeeding uses up its turn. A disguised
// one keeps it until the player or a party member is adjacent; revealing returns false, so the
// enemy goes on with its normal upkeep in the same turn.
bool try_disguise(unit::unit_t& enemy, act::order_list& orders, unit::unit_t* cause) {
  system_t* battle = enemy.owner();
  if (battle == nullptr) return false;
  if (!enemy.has_condition(condition_disguise)) {
    if (!may_disguise(enemy, *battle)) return false;
    const unit::grant_result_t granted = enemy.grant_passives(condition_disguise, 1.0);
    // Nothing was granted, so no orders are pushed and the enemy takes its normal turn.
    if (!granted.has_rows) return false;
    apply_stat_changes_play(orders, enemy, granted.before, enemy.condition_ids(), {}, cause);
    orders.push_back(act::make_actor_condition_order(cause != nullptr ? cause->id() : 0, enemy, enemy.sorted_ids(),
                                                     enemy.passive95_values()));
    return true;
  }
  if (const std::shared_ptr<unit::player_unit_t> pc = player(*battle)) {
    // Adjacency alone is not enough: if no entry could be taken off, the party is tested next, and
    // failing that the disguise holds.
    if (is_adjacent(enemy.area(), pc->area()) && reveal(enemy, orders, cause)) return false;
  }
  const bool seen_by_party =
      battle->walk_party([&enemy](unit::unit_t& member) { return is_adjacent(enemy.area(), member.area()); });
  if (seen_by_party && reveal(enemy, orders, cause)) return false;
  return true;
}

}  // namespace sorvane::battle::logic
