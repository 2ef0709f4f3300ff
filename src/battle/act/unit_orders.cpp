#include "battle/act/unit_orders.h"

#include "battle/act/rule_orders.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::act {

std::string change_valet_turn_t::describe() const {
  return "change_valet_turn " + describe_binding() + " " + std::to_string(valet) + " " + std::to_string(turn) + " " +
         std::to_string(second);
}

change_lv_t::change_lv_t(binding_t bound, const show_levelup_t& shown)
    : toppable_t(std::move(bound)),
      side(shown.side),
      target(shown.unit),
      area(shown.area),
      level(shown.level),
      hp(shown.hp),
      max_hp(shown.max_hp),
      footer_kind(shown.footer_kind),
      effect_count(shown.effect_count),
      effect_flag(shown.effect_flag) {}

std::string change_lv_t::describe() const {
  return "change_lv " + describe_binding() + " " + std::to_string(target) + " level " + std::to_string(level) + " " +
         number_text(hp) + "/" + number_text(max_hp) + " footer " + std::to_string(footer_kind) + " effect " +
         std::to_string(effect_count) + " " + std::to_string(effect_flag);
}

std::string singly_od::describe() const {
  return "singly " + describe_binding() + " " + std::to_string(effect) + " " + std::to_string(target) + " " +
         rect_text(area) + " " + number_text(delay) + (late ? " late" : "");
}

std::string actor_condition_t::describe() const {
  std::string line = "actor_condition " + describe_binding() + " " + std::to_string(target);
  for (const std::int32_t id : conditions) line += " " + std::to_string(id);
  line += " marks";
  for (const auto& [id, value] : marks) line += " " + std::to_string(id) + ":" + number_text(value);
  return line;
}

std::shared_ptr<log_t> make_log_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::string text) {
  return std::make_shared<log_t>(binding_t::pair(unit, companion), std::move(text), 0.0);
}

std::shared_ptr<log_t> make_log_order_marked(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::string text,
                                             std::int32_t highlight) {
  auto order = make_log_order(unit, companion, std::move(text));
  order->highlight = highlight;
  return order;
}

std::shared_ptr<change_dp_t> make_change_dp_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::int32_t dp) {
  return std::make_shared<change_dp_t>(binding_t::pair(unit, companion), dp);
}

std::shared_ptr<change_valet_turn_t> make_change_valet_turn_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                                                  std::int32_t valet, std::int32_t gauge,
                                                                  std::int32_t second) {
  return std::make_shared<change_valet_turn_t>(binding_t::pair(unit, companion), valet, gauge, second);
}

std::shared_ptr<change_lv_t> make_change_lv_order(gameid::UNIT_ID companion, const unit::unit_t& unit,
                                                  std::int32_t level, double hp, double max_hp, bool dying, bool first,
                                                  const data::level_change_t& result) {
  const show_levelup_t shown(unit.type, unit.id(), unit.area(), level, hp, max_hp, dying ? 1 : 0, result.kind, first);
  return std::make_shared<change_lv_t>(binding_t::pair(unit.id(), companion), shown);
}

std::shared_ptr<singly_od> make_singly_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                             const singly_so::place_t& place, std::int32_t effect, double delay,
                                             bool late) {
  return std::make_shared<singly_od>(binding_t::pair(unit, companion), place.unit, place.area, effect, delay, late);
}

std::shared_ptr<actor_condition_t> make_actor_condition_order(gameid::UNIT_ID companion, const unit::unit_t& unit,
                                                              std::vector<std::int32_t> ids, mark_pairs values) {
  return new_actor_condition_t_for(unit.id(), companion, std::move(ids), std::move(values));
}

std::shared_ptr<discard_t> make_discard_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                              std::shared_ptr<void> handle) {
  std::vector<std::shared_ptr<void>> handles;
  if (handle) handles.push_back(std::move(handle));
  return std::make_shared<discard_t>(binding_t::pair(unit, companion), std::move(handles), 1);
}

std::shared_ptr<dead_to_hide_t> make_dead_to_hide_order(const unit::unit_t& unit) {
  return std::make_shared<dead_to_hide_t>(unit);
}

std::shared_ptr<dead_to_hide_t> make_dead_to_hide_order(gameid::UNIT_ID unit, const unit::unit_t& second, bool flag) {
  return std::make_shared<dead_to_hide_t>(unit, second, flag);
}

}  // namespace sorvane::battle::act
