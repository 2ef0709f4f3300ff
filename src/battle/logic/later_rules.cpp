/*
 * Tries the std::function in a slot first and falls back only when it is empty: the turn's
 * changes, the HP change and the defeat then run the namespace's free functions, while the trap
 * placement and the sight test give a fixed answer through their notices. Callers of later_rules()
 * share one object, so a slot filled there affects later calls through it until it is emptied.
 */
#include "battle/logic/later_rules.h"

#include "battle/logic/defeat_settlement.h"

namespace sorvane::battle::logic {

later_rules_t& later_rules() {
  static later_rules_t rules;
  return rules;
}

void later_rules_t::natural_changes(unit::unit_t& unit, act::order_list& orders, unit::unit_t* cause,
                                    hp_change_t& record, unit::unit_t* other, int options) {
  if (natural) return natural(unit, orders, cause, record, other, options);
  // The logic:: prefix is needed: the bare name would find this member and recurse.
  logic::natural_changes(unit, orders, cause, record, other, options);
}

bool later_rules_t::apply_hp_change(act::order_list& orders, unit::unit_t& unit, hp_change_t& record,
                                    unit::unit_t* cause) {
  if (hp_change) return hp_change(orders, unit, record, cause);
  return logic::apply_hp_change(orders, unit, record, cause);
}

void later_rules_t::settle_defeat_play(act::order_list& orders, unit::unit_t* killer, unit::unit_t& defeated,
                                       std::int32_t reason, bool flag) {
  if (settle_play) return settle_play(orders, killer, defeated, reason, flag);
  logic::settle_defeat_play(orders, killer, defeated, reason, flag);
}

std::shared_ptr<void> later_rules_t::place_traps(system_t& battle, std::int32_t count) {
  if (traps) return traps(battle, count);
  return traps_notice.Answer(std::shared_ptr<void>());
}

bool later_rules_t::is_disguise_seen(unit::unit_t& enemy, int room) {
  if (disguise_seen) return disguise_seen(enemy, room);
  return sight_notice.Answer(true);
}

}  // namespace sorvane::battle::logic
