#include "battle/logic/departure.h"

#include <utility>

#include "battle/act/unit_orders.h"
#include "battle/logic/condition_apply.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/defeat_settlement.h"
#include "battle/logic/proximity_hiding.h"
#include "battle/logic/rule_services.h"
#include "battle/unit/npc_unit.h"

namespace sorvane::battle::logic {
namespace {

// Takes every entry of the hug condition off, and nothing else; the ids before and after, or nothing
// when the unit had none. The release writes no end line of the hug itself: the change step gets it
// in its skip set.
bool take_hug_condition(unit::unit_t& unit, std::vector<std::int32_t>& before, std::vector<std::int32_t>& after) {
  unit::condition_removal_t removal = unit.remove_condition(condition_hug);
  if (!removal.removed) return false;
  before = std::move(removal.before);
  after = unit.condition_ids();
  return true;
}

}  // namespace

void apply_param7_entries(act::order_list& list, unit::unit_t& unit) {
  std::vector<std::int32_t> before;
  std::vector<std::int32_t> after;
  if (take_hug_condition(unit, before, after))
    apply_stat_changes_play(list, unit, before, after, {condition_hug}, nullptr);
}

void apply_param7_stat_changes(act::action_t& action, unit::unit_t& unit, std::int32_t timing) {
  std::vector<std::int32_t> before;
  std::vector<std::int32_t> after;
  if (take_hug_condition(unit, before, after))
    apply_stat_changes(action, unit, before, after, {condition_hug}, false, timing);
}

void depart_play(act::order_list& list, unit::unit_t& unit) {
  if (const std::shared_ptr<unit::unit_t> first = hug_first_unit(unit)) apply_param7_entries(list, *first);
  apply_param7_entries(list, unit);
  if (auto* npc = dynamic_cast<unit::npc_unit_t*>(&unit)) {
    npc->has_passive_91 = false;
    show_after_leave(*npc, list, true, false);
  }
}

void depart_log(act::action_t& action, unit::unit_t& unit) {
  if (const std::shared_ptr<unit::unit_t> first = hug_first_unit(unit)) apply_param7_stat_changes(action, *first);
  apply_param7_stat_changes(action, unit);
  if (auto* npc = dynamic_cast<unit::npc_unit_t*>(&unit)) {
    npc->has_passive_91 = false;
    show_after_leave_log(*npc, action, true);
  }
}

namespace {

// The record applied; whether the unit fell of it (and has departed).
bool apply_and_depart(unit::unit_t& unit, hp_change_t& record, act::order_list& list, unit::unit_t* cause) {
  if (record.total == 0 && record.deltas.empty()) return false;
  if (!apply_hp_change(list, unit, record, cause)) return false;
  depart_play(list, unit);
  return true;
}

}  // namespace

bool after_hp_result_hide(unit::unit_t& unit, hp_change_t& record, act::order_list& list, unit::unit_t* cause) {
  if (!apply_and_depart(unit, record, list, cause)) return false;
  unit.sync_actor();
  list.push_back(act::make_dead_to_hide_order(unit));
  return true;
}

bool after_hp_result_follow(unit::unit_t& unit, hp_change_t& record, act::order_list& list, unit::unit_t* cause) {
  if (!apply_and_depart(unit, record, list, cause)) return false;
  settle_defeat_play(list, cause, unit, record.kind, false);
  return true;
}

}  // namespace sorvane::battle::logic
