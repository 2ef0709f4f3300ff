/*
 * Empties the floor in the battle state while collecting the orders that show it. Traps go first,
 * then the enemies without type bit 0x200, then those with it. Each enemy is erased from the
 * units, given its death animation, released through depart_play and finally settled, all in one
 * call of defeat_next.
 */
#include "battle/logic/floor_clearing.h"

#include "battle/act/rule_orders.h"
#include "battle/logic/defeat_settlement.h"
#include "battle/logic/departure.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr int trap_object_kind = 4;
constexpr std::int32_t boss_reason = 0;
constexpr std::int32_t cleared_reason = 5;

// One walk of a pass: the first enemy of the pass's kind is defeated; false when there was none.
bool defeat_next(system_t& battle, act::order_list& list, unit::unit_t* killer, bool bosses) {
  // The walk ends with its first defeat because the erase changes the container being walked; the
  // caller starts a fresh walk for the next enemy.
  for (const auto& [id, unit] : battle.units) {
    if (!unit || ((unit->type & 0x200u) != 0) != bosses) continue;
    if (dynamic_cast<unit::enemy_unit_t*>(unit.get()) == nullptr) continue;
    // This copy keeps the unit alive after the erase, which destroys the entry that the loop's
    // reference points into.
    const std::shared_ptr<unit::unit_t> defeated = unit;
    battle.units.erase(defeated->id());
    list.push_back(act::new_dead_anime_t(defeated->id(), defeated->id(), 0.0));
    depart_play(list, *defeated);
    settle_defeat_play(list, killer, *defeated, bosses ? boss_reason : cleared_reason, false);
    return true;
  }
  return false;
}

}  // namespace

std::vector<std::int32_t> take_traps(system_t& battle) {
  std::vector<std::int32_t> ids;
  for (const lower_ptr& lower : battle.lowers.take_where([](const unit::lower_t& lower) {
         return lower.base_record() && lower.base_record().kind() == trap_object_kind;
       })) {
    ids.push_back(lower->id());
  }
  return ids;
}

void clear_traps_play(system_t& battle, act::order_list& list) {
  for (const std::int32_t id : take_traps(battle)) list.push_back(act::new_del_unit_actor_t(id));
}

act::order_list clear_floor(system_t& battle) {
  act::order_list list;
  clear_traps_play(battle, list);
  const std::shared_ptr<unit::player_unit_t> killer = player(battle);
  for (const bool bosses : {false, true}) {
    // Each true result has erased one matching enemy, and the pass ends when a whole walk finds
    // none.
    while (defeat_next(battle, list, killer.get(), bosses)) {
    }
  }
  return list;
}

}  // namespace sorvane::battle::logic
