/*
 * Builds orders that show what happened to single units and returns each as a shared pointer,
 * neither listing nor playing it. The makers differ mainly in how they bind: the gauge and level
 * makers take a binding and flags together from paired, the range-effect and discard makers call
 * binding_t::pair themselves, and the log and condition makers pass both ids on to a new_..._for
 * function.
 */
#include "battle/act/unit_orders.h"

#include "battle/act/rule_orders.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::act {

std::shared_ptr<log_t> make_log_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::string text) {
  return new_log_t_for_at(unit, companion, text, 0.0);
}

std::shared_ptr<log_t> make_log_order_marked(gameid::UNIT_ID unit, gameid::UNIT_ID companion, const std::string& text,
                                             std::int32_t highlight) {
  return new_log_t_for(unit, companion, text, highlight);
}

// The binding and the flags are separate parts of the result, so moving bound away leaves flags
// usable.
std::shared_ptr<change_dp_t> make_change_dp_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::int32_t dp) {
  auto [bound, flags] = paired(unit, companion);
  return std::make_shared<change_dp_t>(std::move(bound), flags, dp);
}

std::shared_ptr<change_valet_turn_t> make_change_valet_turn_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                                                  std::int32_t valet, std::int32_t gauge,
                                                                  std::int32_t second) {
  auto [bound, flags] = paired(unit, companion);
  return std::make_shared<change_valet_turn_t>(std::move(bound), flags, valet, gauge, second);
}

// Of the result only kind is read. hp and max_hp are the caller's figures and are not checked
// against the unit, so they may describe a moment other than its present state.
std::shared_ptr<change_lv_t> make_change_lv_order(gameid::UNIT_ID companion, const unit::unit_t& unit,
                                                  std::int32_t level, double hp, double max_hp, bool dying, bool first,
                                                  const data::level_change_t& result) {
  auto [bound, flags] = paired(unit.id(), companion);
  return std::make_shared<change_lv_t>(std::move(bound), flags, unit, level, hp, max_hp, dying ? 1 : 0, first,
                                       result.kind);
}

// late is ignored, so calls that differ only in it build equal orders. place.unit is passed apart
// from the binding and need not be the bound unit.
std::shared_ptr<singly_od> make_singly_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                             const singly_so::place_t& place, std::int32_t effect, double delay,
                                             bool /*late*/) {
  return std::make_shared<singly_od>(binding_t::pair(unit, companion), effect,
                                     singly_od::entry_t{place.unit, place.area}, delay);
}

std::shared_ptr<actor_condition_t> make_actor_condition_order(gameid::UNIT_ID companion, const unit::unit_t& unit,
                                                              std::vector<std::int32_t> ids, mark_pairs values) {
  return new_actor_condition_t_for(unit.id(), companion, std::move(ids), std::move(values));
}

// A null handle is left out rather than stored: the order is still made and still chained, but
// carries an empty list.
std::shared_ptr<discard_t> make_discard_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                              std::shared_ptr<void> handle) {
  objects_t handles;
  if (handle) handles.push_back(std::move(handle));
  return std::make_shared<discard_t>(binding_t::pair(unit, companion), toppable_t::chained, std::move(handles));
}

std::shared_ptr<dead_to_hide_t> make_dead_to_hide_order(const unit::unit_t& unit) {
  return std::make_shared<dead_to_hide_t>(unit);
}

std::shared_ptr<dead_to_hide_t> make_dead_to_hide_order(gameid::UNIT_ID unit, const unit::unit_t& second, bool flag) {
  return std::make_shared<dead_to_hide_t>(unit, second, flag);
}

}  // namespace sorvane::battle::act
