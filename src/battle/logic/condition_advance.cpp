/*
 * Moves a unit's conditions on by one step and gathers what ended in a result for the caller. The
 * NPC and the player path share advance_common; the player path then clears the run's valet data
 * and, when the player has an owning battle, counts down its traps and global conditions.
 * update_markers stands apart: it changes the battle's marker word and runs the resulting orders
 * itself.
 */
#include "battle/logic/condition_advance.h"

#include "battle/act/order_run.h"
#include "battle/act/rule_orders.h"
#include "battle/logic/dungeon_marks.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/logic/records.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "data/items/passive_index.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t sticky_condition = 0x24000009;
constexpr std::int32_t duration_passive = 56;

void advance_common(unit::unit_t& unit, unit::advance_conditions_result_ex& result) {
  if (!unit.conditions().empty()) {
    const bool sticky = unit.has_condition(sticky_condition);
    data::passive_counts_t counts;
    // The counts and the sticky flag are taken before the tick, since the tick can remove entries
    // they are worked out from.
    data::passive_counts_with(counts, duration_passive, unit.passives(), &unit.conditions());
    data::condition_change_t change = data::tick_conditions(unit.passive_table(), counts, sticky);
    result.changed = change.removed;
    result.ids = std::move(change.keys);
  }
  const int c = unit.check_passive_28_27();
  log_t& record = log_of(unit);
  // A stored count other than 0 falls back to 0 on the next call, and a new one is taken only from
  // 0: with c at 2 each time the record goes 2, 0, 2, 0.
  record.passive28_count.set(unit, c == 0 || record.passive28_count != 0 ? 0 : c);
}

// Every trap with a limited count counts down; those at 0 leave the lower index.
void count_down_traps(system_t& battle, unit::advance_conditions_result_ex& result) {
  for (const lower_index_t::entry_t& entry : battle.lowers.entries()) {
    auto trap = std::dynamic_pointer_cast<unit::ltrap_t>(entry.lower);
    // The unlimited mark is tested before the decrement, which would turn it into an ordinary
    // count.
    if (!trap || trap->rem == unit::ltrap_t::unlimited) continue;
    trap->rem -= 1;
    if (trap->rem >= 1) {
      result.traps_running.push_back(trap);
    } else {
      result.traps_expired = true;
      result.traps_gone.push_back(trap);
    }
  }
  if (!result.traps_gone.empty()) {
    // The index is changed only after the loop above has finished walking over it. A trap at 1
    // falls to 0 and leaves; one at 2 stays with 1.
    battle.lowers.take_where([](const unit::lower_t& lower) {
      const auto* trap = dynamic_cast<const unit::ltrap_t*>(&lower);
      return trap != nullptr && trap->rem != unit::ltrap_t::unlimited && trap->rem < 1;
    });
  }
}

void count_down_globals(general_record_t& general, unit::advance_conditions_result_ex& result) {
  // The union of all bits is taken before any entry goes, because result.markers reports the state
  // before the expiry.
  std::uint32_t bits_before = 0;
  for (const auto& [turns, bits] : general.gacnd) bits_before |= bits;
  bool removed = false;
  for (auto it = general.gacnd.begin(); it != general.gacnd.end();) {
    it->first -= 1;
    // An entry at 0 still holds, unlike a trap: one at 1 survives this step with 0 and is erased
    // by the next.
    if (it->first >= 0) {
      ++it;
      continue;
    }
    if (!removed) {
      result.globals_expired = true;
      result.markers = bits_before;
    }
    removed = true;
    it = general.gacnd.erase(it);
  }
  if (removed) general.recombine();
}

}  // namespace

std::unique_ptr<unit::advance_conditions_result_ex> advance_npc_conditions(unit::unit_t& unit) {
  auto result = std::make_unique<unit::advance_conditions_result_ex>();
  advance_common(unit, *result);
  return result;
}

std::unique_ptr<unit::advance_conditions_result_ex> advance_player_conditions(unit::unit_t& player) {
  auto result = std::make_unique<unit::advance_conditions_result_ex>();
  advance_common(player, *result);
  result->markers = 0;
  system_t* battle = player.owner();
  if (battle != nullptr) battle->danger += 1;
  data::set_int_var(data::var::condition_advance, data::get_variable(data::var::condition_advance) + 1);

  const data::dungeon_value_t& run = data::dungeon().get();
  if (run.valet_set || !run.valet_map.empty()) {
    data::dungeon_value_t& changed = data::dungeon().get_mutable();
    pending_word(changed) = 0;
    changed.valet_map.clear();
    changed.valet_set = false;
  }

  pc_t& record = pc_of(player);
  // While the check gives a non-zero value the flag alternates from call to call; a zero check
  // puts it back to false.
  record.turn_log_flag = player.check_passive_27_28() != 0 ? !record.turn_log_flag : false;

  if (battle != nullptr) {
    count_down_traps(*battle, *result);
    count_down_globals(battle->general, *result);
  }
  return result;
}

void update_markers(unit::unit_t& unit) {
  system_t* battle = unit.owner();
  if (battle == nullptr) return;
  act::order_list list;
  const std::int32_t cell = cell_key(unit.x, unit.z);
  player_moved_play(list, unit, cell, cell, false, true);
  auto* pc = dynamic_cast<unit::player_unit_t*>(&unit);
  // A unit that is not a player has no bits, so a call for it sets marker word 3 to 0.
  const std::int32_t bits = pc != nullptr ? pc->passive16_mask() : 0;
  if (bits != battle->general.marker(3)) {
    // Read before the write and the recombine, so that the comparison below still has the old
    // word.
    const std::int32_t combined = battle->general.combined();
    battle->general.marker(3) = bits;
    battle->general.recombine();
    if (battle->general.combined() != combined)
      list.push_back(act::new_upd_marker_t(unit.id(), battle->general.combined()));
  }
  if (!list.empty()) act::run_orders(battle->ui(), list);
}

std::unique_ptr<unit::advance_conditions_result_t> advance_conditions_of(unit::unit_t& unit) {
  if (dynamic_cast<unit::player_unit_t*>(&unit) != nullptr) return advance_player_conditions(unit);
  return advance_npc_conditions(unit);
}

}  // namespace sorvane::battle::logic
