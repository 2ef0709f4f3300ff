#include "battle/act/rule_orders.h"

#include "battle/act/move.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::act {
namespace {

binding_t unit_or_free(gameid::UNIT_ID unit) { return unit != 0 ? binding_t::of(unit) : binding_t::free(); }

// A list binding: the single id 0 and the ids.
binding_t listed(unit_ids ids) { return binding_t{0, std::move(ids)}; }

std::int32_t record_word(const unit::unit_t& unit) { return unit.record() ? unit.record().id() : 0; }

}  // namespace

show_loss_t::show_loss_t(gameid::UNIT_ID unit, bool on) : toppable_t(unit_or_free(unit), true, 0), flag(on) {}

show_alert_t::show_alert_t(gameid::UNIT_ID unit, bool on) : toppable_t(unit_or_free(unit), true, 0), flag(on) {}

upd_marker_t::upd_marker_t(binding_t bound, std::int32_t marker_value)
    : toppable_t(std::move(bound), true, 0), value(marker_value) {}

std::string upd_marker_t::describe() const { return "upd_marker " + describe_binding() + " " + std::to_string(value); }

std::string del_unit_actor_t::describe() const {
  return "del_unit_actor " + describe_binding() + " " + std::to_string(target);
}

std::string end_hug_t::describe() const {
  return "end_hug " + describe_binding() + " " + std::to_string(target) + " (" + std::to_string(cell.x) + "," +
         std::to_string(cell.y) + ") " + std::to_string(direction);
}

mirror_t::mirror_t(unit_ids ids, const unit::unit_t& copied)
    : toppable_t(listed(std::move(ids)), true),
      target(copied.id()),
      record_word(act::record_word(copied)),
      area(copied.area()) {}

std::string mirror_t::describe() const {
  return "mirror " + describe_binding() + " " + std::to_string(target) + " " + std::to_string(record_word) + " " +
         rect_text(area);
}

std::string still_t::describe() const { return "still " + std::to_string(unit) + " " + std::to_string(direction); }

void turnend_t::execute(run_context_t&) {
  if (reset) move_streak() = 0;
}

std::string turnend_t::describe() const { return "turnend " + std::to_string(first) + " " + std::to_string(reset); }

std::string footer_t::describe() const {
  return "footer " + describe_binding() + " " + std::to_string(target) + " " + text;
}

std::shared_ptr<show_loss_t> new_show_loss_t(gameid::UNIT_ID unit, bool flag) {
  return std::make_shared<show_loss_t>(unit, flag);
}

std::shared_ptr<show_alert_t> new_show_alert_t(gameid::UNIT_ID unit, bool flag) {
  return std::make_shared<show_alert_t>(unit, flag);
}

std::shared_ptr<upd_marker_t> new_upd_marker_t(gameid::UNIT_ID unit, std::int32_t value) {
  return std::make_shared<upd_marker_t>(binding_t::of(unit), value);
}

std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t(gameid::UNIT_ID removed) {
  auto order = std::make_shared<del_unit_actor_t>(binding_t::free(), removed);
  order->flags = toppable_t::waited;
  return order;
}

std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t_of(gameid::UNIT_ID removed) {
  return std::make_shared<del_unit_actor_t>(binding_t::of(removed), removed);
}

std::shared_ptr<change_dp_t> new_change_dp_t(std::int32_t dp) {
  return std::make_shared<change_dp_t>(binding_t::free(), dp);
}

std::shared_ptr<flash_unit_t> new_flash_unit_t(gameid::UNIT_ID flashed) {
  return std::make_shared<flash_unit_t>(flashed);
}

std::shared_ptr<dead_anime_t> new_dead_anime_t(gameid::UNIT_ID unit, gameid::UNIT_ID target, double delay) {
  return std::make_shared<dead_anime_t>(binding_t::of(unit), target, delay);
}

std::shared_ptr<dead_anime_t> new_dead_anime_t(unit_ids ids, gameid::UNIT_ID target, double delay) {
  return std::make_shared<dead_anime_t>(listed(std::move(ids)), target, delay);
}

std::shared_ptr<end_hug_t> new_end_hug_t(unit_ids ids, gameid::UNIT_ID unit, horizontal_t<int> cell,
                                         std::int32_t direction) {
  return std::make_shared<end_hug_t>(listed(std::move(ids)), unit, cell, direction);
}

std::shared_ptr<mirror_t> new_mirror_t(unit_ids ids, const unit::unit_t& copied) {
  return std::make_shared<mirror_t>(std::move(ids), copied);
}

std::shared_ptr<dead_to_hide_like_t> new_dead_to_hide_like_t(const unit::unit_t& first, const unit::unit_t* second,
                                                             bool second_flag, std::int32_t join, bool byte_a,
                                                             bool byte_b, double time) {
  const binding_t bound = second != nullptr ? listed({first.id(), second->id()}) : binding_t::of(first.id());
  return std::make_shared<dead_to_hide_like_t>(bound, second_flag, join, first, byte_a, byte_b, time);
}

std::shared_ptr<still_t> new_still_t(gameid::UNIT_ID unit, std::int32_t value) {
  return std::make_shared<still_t>(unit, value);
}

std::shared_ptr<turnend_t> new_turnend_t(bool first, bool reset) { return std::make_shared<turnend_t>(first, reset); }

std::shared_ptr<change_aura_t> new_change_aura_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second,
                                                     std::pair<std::int32_t, float> aura, bool flag) {
  return std::make_shared<change_aura_t>(binding_t::pair(unit, second), aura.first, aura.second, flag);
}

std::shared_ptr<upd_marker_t> new_upd_marker_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, std::int32_t value) {
  return std::make_shared<upd_marker_t>(binding_t::pair(unit, second), value);
}

std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second,
                                                           gameid::UNIT_ID removed) {
  return std::make_shared<del_unit_actor_t>(binding_t::pair(unit, second), removed);
}

std::shared_ptr<footer_t> new_footer_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, gameid::UNIT_ID target,
                                           std::string text) {
  return std::make_shared<footer_t>(binding_t::pair(unit, second), target, std::move(text));
}

std::shared_ptr<actor_condition_t> new_actor_condition_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second,
                                                             std::vector<std::int32_t> ids, mark_pairs values) {
  return std::make_shared<actor_condition_t>(binding_t::pair(unit, second), unit, std::move(ids), std::move(values));
}

std::shared_ptr<on_enemy_t> new_on_enemy_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second) {
  return std::make_shared<on_enemy_t>(binding_t::pair(unit, second));
}

}  // namespace sorvane::battle::act
