/*
 * Builds orders with std::make_shared and settles what each one is bound to before the caller
 * queues it. The plain makers name the binding themselves: free, one unit, or a list through
 * listed(). The _for makers leave that choice to paired(), which returns the binding and the flags
 * together, so the two cannot disagree. The unit an order acts on is often a separate argument
 * from the units it is bound to. Apart from the makers, the code holds the text lines of two
 * orders and the turn's end, which touches the shared move streak.
 */
#include "battle/act/rule_orders.h"

#include "battle/act/move.h"
#include "battle/act/order_forms.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::act {
// A unit 12 that does not turn first reads "still 12 -1".
std::string still_t::describe() const { return "still " + std::to_string(unit) + " " + std::to_string(direction); }

// The run context goes unused, so the order's whole effect is on the streak behind move_streak().
// Without reset the streak carries over into the next turn.
void turnend_t::execute(run_context_t&) {
  if (reset) move_streak() = 0;
}

// std::to_string promotes the flags to int, so they print as 0 or 1: first without reset reads
// "turnend 1 0".
std::string turnend_t::describe() const { return "turnend " + std::to_string(first) + " " + std::to_string(reset); }

std::shared_ptr<show_loss_t> new_show_loss_t(gameid::UNIT_ID unit, bool flag) {
  return std::make_shared<show_loss_t>(unit, flag);
}

std::shared_ptr<show_alert_t> new_show_alert_t(gameid::UNIT_ID unit, bool flag) {
  return std::make_shared<show_alert_t>(unit, flag);
}

// Bound to the unit and waited, which is what new_upd_marker_t_for gives for the same unit with a
// second of 0.
std::shared_ptr<upd_marker_t> new_upd_marker_t(gameid::UNIT_ID unit, std::int32_t value) {
  return std::make_shared<upd_marker_t>(binding_t::of(unit), toppable_t::waited, value);
}

// The removed unit is only data here. The binding is free, so the order is not tied to the actor
// it takes away.
std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t(gameid::UNIT_ID removed) {
  return std::make_shared<del_unit_actor_t>(binding_t::free(), toppable_t::waited, removed);
}

// Flags of 0 leave out the waited flag that the other free order, the actor's removal, carries.
std::shared_ptr<change_dp_t> new_change_dp_t(std::int32_t dp) {
  return std::make_shared<change_dp_t>(binding_t::free(), 0, dp);
}

std::shared_ptr<flash_unit_t> new_flash_unit_t(gameid::UNIT_ID flashed) {
  return std::make_shared<flash_unit_t>(flashed);
}

// The order is bound to unit while target plays the motion, so the two ids may differ and must not
// be swapped.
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

// The id list goes to the order as it is; unlike the other list makers, this one does not call
// listed().
std::shared_ptr<mirror_t> new_mirror_t(unit_ids ids, const unit::unit_t& copied) {
  return std::make_shared<mirror_t>(std::move(ids), copied);
}

// The second unit is tested for null before its id is read. With ids 5 and 9 the binding is the
// list {5, 9}; with no second unit it is unit 5 alone. Only first is passed on as the unit to act
// on, so second affects nothing but the binding.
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

// Widens a whole-number time for new_log_t_for_at: a timing of 3 becomes 3.0.
std::shared_ptr<log_t> new_log_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, const std::string& text,
                                     std::int32_t timing) {
  return new_log_t_for_at(unit, second, text, static_cast<double>(timing));
}

// The log line gets an empty weak_ptr, which counts as expired from the start and owns nothing.
std::shared_ptr<log_t> new_log_t_for_at(gameid::UNIT_ID unit, gameid::UNIT_ID second, const std::string& text,
                                        double time) {
  auto [bound, flags] = paired(unit, second);
  return std::make_shared<log_t>(std::move(bound), flags, text, std::weak_ptr<void>(), time);
}

// The aura is that of unit in both forms; second only changes the binding and flags.
std::shared_ptr<change_aura_t> new_change_aura_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second,
                                                     std::pair<std::int32_t, float> aura, bool flag) {
  auto [bound, flags] = paired(unit, second);
  return std::make_shared<change_aura_t>(std::move(bound), flags, unit, aura, flag);
}

std::shared_ptr<upd_marker_t> new_upd_marker_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, std::int32_t value) {
  auto [bound, flags] = paired(unit, second);
  return std::make_shared<upd_marker_t>(std::move(bound), flags, value);
}

// removed is independent of the pair, so the order can wait on two units and take away the actor
// of a third.
std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second,
                                                           gameid::UNIT_ID removed) {
  auto [bound, flags] = paired(unit, second);
  return std::make_shared<del_unit_actor_t>(std::move(bound), flags, removed);
}

std::shared_ptr<footer_t> new_footer_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, gameid::UNIT_ID target,
                                           std::string text) {
  auto [bound, flags] = paired(unit, second);
  return std::make_shared<footer_t>(std::move(bound), flags, target, std::move(text));
}

// The speech and the sound are taken by value and moved on, so a caller that passes temporaries
// pays for no copy.
std::shared_ptr<se_speak_t> new_se_speak_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, gameid::UNIT_ID target,
                                               speech_entries_t speech, std::string sound) {
  auto [bound, flags] = paired(unit, second);
  return std::make_shared<se_speak_t>(std::move(bound), flags, target, std::move(speech), std::move(sound));
}

// As with the aura, the conditions belong to unit even when a second unit shares the binding.
std::shared_ptr<actor_condition_t> new_actor_condition_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second,
                                                             std::vector<std::int32_t> ids, mark_pairs values) {
  auto [bound, flags] = paired(unit, second);
  return std::make_shared<actor_condition_t>(std::move(bound), flags, unit, std::move(ids), std::move(values));
}

std::shared_ptr<on_enemy_t> new_on_enemy_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second) {
  auto [bound, flags] = paired(unit, second);
  return std::make_shared<on_enemy_t>(std::move(bound), flags);
}

std::shared_ptr<speak_t> new_speak_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, const speech_entries_t& speech) {
  auto [bound, flags] = paired(unit, second);
  return std::make_shared<speak_t>(std::move(bound), flags, speech);
}

}  // namespace sorvane::battle::act
