/*
 * Makes the sub-orders of an action presentation and hands each to the caller in a unique_ptr.
 * Nothing plays here: a sub-order acts when it is executed against the stage. Lists and sets
 * arrive as rvalue references and are taken with std::exchange, which leaves the caller's
 * container empty and ready for reuse instead of in an unspecified moved-from state. Several short
 * makers only fill in fixed values and forward to a fuller one, so a change to the fuller maker
 * reaches them too.
 */
#include "battle/act/suborder_makers.h"

#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::act {

std::uint64_t current_action_serial() { return action_serial(); }

// The parameter has a name and so counts as an lvalue; std::move lets the constructor take over
// the caller's reference instead of adding an owner. An extra owner left behind would keep the
// object alive past the discard. The number is part of the type, so the makers for 3, 4, 6 and 7
// return unrelated types.
std::unique_ptr<discard_object_t<3>> new_discard_object_3(std::shared_ptr<void>&& object) {
  return std::make_unique<discard_object_t<3>>(std::move(object));
}

std::unique_ptr<discard_object_t<4>> new_discard_object_4(std::shared_ptr<void>&& object) {
  return std::make_unique<discard_object_t<4>>(std::move(object));
}

std::unique_ptr<discard_object_t<6>> new_discard_object_6(std::shared_ptr<void>&& object) {
  return std::make_unique<discard_object_t<6>>(std::move(object));
}

std::unique_ptr<discard_object_t<7>> new_discard_object_7(std::shared_ptr<void>&& object) {
  return std::make_unique<discard_object_t<7>>(std::move(object));
}

// With three handles in the list, the sub-order is given all three and the caller's vector has
// size 0 afterwards, so no owner stays behind in it.
std::unique_ptr<discard_objects_t<4>> new_discard_objects_4(std::vector<std::shared_ptr<void>>&& objects) {
  return std::make_unique<discard_objects_t<4>>(std::exchange(objects, {}));
}

std::unique_ptr<shows_so<3>> new_shows_so_3(std::vector<actor_entry_t>&& entries, bool option_a, bool option_b,
                                            std::int32_t option_c) {
  return std::make_unique<shows_so<3>>(std::exchange(entries, {}), option_a, option_b, option_c);
}

// Fixes the last two options at false and -1, which new_hides_so_7 leaves to its caller.
std::unique_ptr<hides_so<5>> new_hides_so_5(std::vector<actor_entry_t>&& entries, bool option_a) {
  return std::make_unique<hides_so<5>>(std::exchange(entries, {}), option_a, false, -1);
}

std::unique_ptr<hides_so<7>> new_hides_so_7(std::vector<actor_entry_t>&& entries, bool option_a, bool option_b,
                                            std::int32_t option_c) {
  return std::make_unique<hides_so<7>>(std::exchange(entries, {}), option_a, option_b, option_c);
}

std::unique_ptr<dead_to_hide_like_so> new_dead_to_hide_like_so(gameid::UNIT_ID unit, std::int32_t kind_id, bool animate,
                                                               bool instant) {
  return std::make_unique<dead_to_hide_like_so>(unit, kind_id, animate, instant);
}

std::unique_ptr<shake_so> new_shake_so(double amplitude, double duration, bool late, double lead) {
  return std::make_unique<shake_so>(amplitude, duration, late, lead);
}

// The plain form: no delay and not late.
std::unique_ptr<singly_so> new_singly_so(std::int32_t effect, gameid::UNIT_ID unit, const cell_rect_t& area) {
  return new_singly_so_delayed(effect, unit, area, 0.0, false);
}

// Joins the unit and its area into one place, the form that new_singly_so_at takes ready-made.
std::unique_ptr<singly_so> new_singly_so_delayed(std::int32_t effect, gameid::UNIT_ID unit, const cell_rect_t& area,
                                                 double delay, bool late) {
  return std::make_unique<singly_so>(effect, singly_so::place_t{unit, area}, delay, late);
}

// Takes a delay but no late flag, which is fixed at false; a late effect has to go through
// new_singly_so_delayed.
std::unique_ptr<singly_so> new_singly_so_at(std::int32_t effect, const singly_so::place_t& place, double delay) {
  return std::make_unique<singly_so>(effect, place, delay, false);
}

std::unique_ptr<sound_so> new_sound_so(const std::string& name, float volume, bool late) {
  return std::make_unique<sound_so>(name, volume, late);
}

// Building a std::string from a null pointer is undefined, so null is tested first and becomes an
// empty name.
std::unique_ptr<sound_so> new_sound_so_named(const char* name, float volume, bool late) {
  return new_sound_so(name != nullptr ? std::string(name) : std::string(), volume, late);
}

std::unique_ptr<footer_so> new_footer_so(gameid::UNIT_ID unit, const std::string& text) {
  return std::make_unique<footer_so>(unit, text);
}

// The watch is a weak_ptr, so handing it over does not keep the watched object alive; it may be
// gone by the time the sub-order plays.
std::unique_ptr<scope_so> new_scope_so(std::int32_t unit, const std::weak_ptr<void>& watch, bool flag) {
  return std::make_unique<scope_so>(unit, watch, flag);
}

// Being a set, the units hold each id once, however often the caller inserted it.
std::unique_ptr<marker_so> new_marker_so(std::set<gameid::UNIT_ID>&& units, bool early) {
  return std::make_unique<marker_so>(std::exchange(units, {}), early);
}

std::unique_ptr<marker_blind_so> new_marker_blind_so(bool blind) { return std::make_unique<marker_blind_so>(blind); }

std::unique_ptr<begin_hug_so> new_begin_hug_so(gameid::UNIT_ID unit, gameid::UNIT_ID partner, bool flag) {
  return std::make_unique<begin_hug_so>(unit, partner, flag);
}

std::unique_ptr<end_hug_so> new_end_hug_so(gameid::UNIT_ID unit, horizontal_t<int> cell, std::int32_t direction) {
  return std::make_unique<end_hug_so>(unit, cell, direction);
}

// The items and the held handle both leave the caller: the list is emptied by the exchange and the
// handle is moved on.
std::unique_ptr<drop_items_t> new_drop_items(std::vector<drop_items_t::item_t>&& items, std::shared_ptr<void>&& held) {
  return std::make_unique<drop_items_t>(std::exchange(items, {}), std::move(held));
}

// The entering unit comes by const reference, so the caller keeps its own pointer to it. The
// conditions and marks are emptied on the caller's side, while held is a by-value copy that is
// moved on.
std::unique_ptr<add_actor_t> new_add_actor(const std::shared_ptr<unit::unit_t>& entering, gameid::UNIT_ID unit,
                                           double hp, double max_hp, std::vector<std::int32_t>&& conditions,
                                           mark_pairs&& marks, std::int32_t mode, std::uint8_t flag,
                                           std::shared_ptr<void> held) {
  return std::make_unique<add_actor_t>(entering, unit, hp, max_hp, std::exchange(conditions, {}),
                                       std::exchange(marks, {}), mode, flag, std::move(held));
}

std::unique_ptr<erase_actor_t> new_erase_actor(gameid::UNIT_ID unit) { return std::make_unique<erase_actor_t>(unit); }

// Forwards with effect 0.
std::unique_ptr<erase_actors_t> new_erase_actors(gameid::UNIT_ID unit, const std::shared_ptr<void>& held, bool late) {
  return new_erase_actors_effect(unit, held, late, 0);
}

// The braces make a list with one element: a unit 7 gives {7}. With parentheses the number would
// be read as a size and give seven zero ids.
std::unique_ptr<erase_actors_t> new_erase_actors_effect(gameid::UNIT_ID unit, const std::shared_ptr<void>& held,
                                                        bool late, std::int32_t effect) {
  return std::make_unique<erase_actors_t>(std::vector<gameid::UNIT_ID>{unit}, held, late, effect);
}

// The list form has no handle to pass, is not late and uses effect 0, the same effect value as
// new_erase_actors.
std::unique_ptr<erase_actors_t> new_erase_actors_list(std::vector<gameid::UNIT_ID>&& units) {
  return std::make_unique<erase_actors_t>(std::exchange(units, {}), nullptr, false, 0);
}

std::unique_ptr<hide_actor_t> new_hide_actor(gameid::UNIT_ID unit) { return std::make_unique<hide_actor_t>(unit); }

std::unique_ptr<modify_actor_s> new_modify_actor_s(gameid::UNIT_ID unit, const cell_rect_t& area, std::int32_t actor_id,
                                                   float look_value, std::uint8_t look_flag, std::uint8_t look_flag2,
                                                   std::int32_t look_param, footer_value_t footer) {
  return std::make_unique<modify_actor_s>(unit, area, actor_id, look_value, look_flag, look_flag2, look_param,
                                          std::move(footer));
}

std::unique_ptr<reset_marker_t> new_reset_marker(std::set<gameid::UNIT_ID>&& units, std::int32_t mode) {
  return std::make_unique<reset_marker_t>(std::exchange(units, {}), mode);
}

std::unique_ptr<ignite_actor_t> new_ignite_actor(gameid::UNIT_ID unit, bool lit, bool with_sound) {
  return std::make_unique<ignite_actor_t>(unit, lit, with_sound);
}

// Same as new_ignite_actor with the sound turned off.
std::unique_ptr<ignite_actor_t> new_ignite_actor_quiet(gameid::UNIT_ID unit, bool lit) {
  return new_ignite_actor(unit, lit, false);
}

std::unique_ptr<dash_actor_t> new_dash_actor(gameid::UNIT_ID unit, horizontal_t<int> cell, std::int32_t direction,
                                             bool camera) {
  return std::make_unique<dash_actor_t>(unit, cell, direction, camera);
}

// Both containers are emptied here, also for calls that come through new_actor_condition_so_at.
std::unique_ptr<actor_condition_so> new_actor_condition_so(gameid::UNIT_ID unit, std::vector<std::int32_t>&& conditions,
                                                           mark_pairs&& marks, bool late, bool last) {
  return std::make_unique<actor_condition_so>(unit, std::exchange(conditions, {}), std::exchange(marks, {}), late,
                                              last);
}

// std::move is only a cast, so the caller's lists are still full at this point;
// new_actor_condition_so takes the contents. The last flag is fixed at false.
std::unique_ptr<actor_condition_so> new_actor_condition_so_at(gameid::UNIT_ID unit,
                                                              std::vector<std::int32_t>&& conditions,
                                                              mark_pairs&& marks, bool late) {
  return new_actor_condition_so(unit, std::move(conditions), std::move(marks), late, false);
}

std::unique_ptr<change_aura_so> new_change_aura_so(gameid::UNIT_ID unit, std::pair<std::int32_t, float> aura,
                                                   bool flag) {
  return std::make_unique<change_aura_so>(unit, aura, flag);
}

std::unique_ptr<update_marker_t> new_update_marker(std::int32_t mode) {
  return std::make_unique<update_marker_t>(mode);
}

std::unique_ptr<update_detect_so> new_update_detect_so(std::int32_t mode) {
  return std::make_unique<update_detect_so>(mode);
}

std::unique_ptr<touch_ladar_so> new_touch_ladar_so(std::vector<horizontal_t<int>>&& cells) {
  return std::make_unique<touch_ladar_so>(std::exchange(cells, {}));
}

// The weak_ptr is taken by value and moved on; it adds no owner to the object.
std::unique_ptr<hide_marker_t> new_hide_marker(gameid::UNIT_ID unit, std::weak_ptr<void> object) {
  return std::make_unique<hide_marker_t>(unit, std::move(object));
}

std::unique_ptr<add_valet_cockpit_t> new_add_valet_cockpit(std::int32_t valet, std::int32_t level, double hp,
                                                           double max_hp, std::int32_t turn, std::int32_t turn_max) {
  return std::make_unique<add_valet_cockpit_t>(valet, level, hp, max_hp, turn, turn_max);
}

// Passes the unset marker as the shown turn, for callers that have no separate turn to show.
std::unique_ptr<update_valet_so> new_update_valet_so(std::int32_t valet, std::int32_t turn, std::int32_t turn_max,
                                                     bool relayout) {
  return new_update_valet_so_shown(valet, turn, turn_max, relayout, update_valet_so::unset);
}

// The constructor takes shown_turn before relayout, the reverse of the order here. An integer and
// a bool convert into each other silently, so a swap would still compile.
std::unique_ptr<update_valet_so> new_update_valet_so_shown(std::int32_t valet, std::int32_t turn, std::int32_t turn_max,
                                                           bool relayout, std::int32_t shown_turn) {
  return std::make_unique<update_valet_so>(valet, turn, turn_max, shown_turn, relayout);
}

// Only relayout comes from the caller; the valet, turn and maximum are 0 and the shown turn stays
// unset.
std::unique_ptr<update_valet_so> new_update_valet_so_relayout(bool relayout) {
  return new_update_valet_so(0, 0, 0, relayout);
}

// Only the unit's type and id are read, and they are read now. The HP values come from the caller
// and not from the unit, so the bar can show a value other than the unit's HP at the time of the
// call.
std::unique_ptr<show_hp_t> new_show_hp(const unit::unit_t& unit, double hp, double max_hp, std::int32_t footer_kind,
                                       bool at_start) {
  return std::make_unique<show_hp_t>(unit.type, unit.id(), hp, max_hp, footer_kind, at_start);
}

// Same as new_show_hp with at_start false.
std::unique_ptr<show_hp_t> new_show_hp_last(const unit::unit_t& unit, double hp, double max_hp,
                                            std::int32_t footer_kind) {
  return new_show_hp(unit, hp, max_hp, footer_kind, false);
}

std::unique_ptr<show_dp_t> new_show_dp(std::int32_t dp) { return std::make_unique<show_dp_t>(dp); }

std::unique_ptr<show_valet_turn_t> new_show_valet_turn(std::int32_t valet, std::int32_t turn, std::int32_t turn_max) {
  return std::make_unique<show_valet_turn_t>(valet, turn, turn_max);
}

std::unique_ptr<show_alert_so> new_show_alert_so(bool on) { return std::make_unique<show_alert_so>(on); }

std::unique_ptr<show_loss_so> new_show_loss_so(bool on) { return std::make_unique<show_loss_so>(on); }

// The type, id and area are read from the unit at this call, while level and HP are the caller's.
// The constructor wants effect_count before effect_flag, the reverse of the parameters here;
// swapped, a count of 3 would turn into true and the flag into a count of 0 or 1 without a compile
// error.
std::unique_ptr<show_levelup_t> new_show_levelup(const unit::unit_t& unit, std::int32_t level, double hp, double max_hp,
                                                 std::int32_t footer_kind, bool effect_flag,
                                                 std::int32_t effect_count) {
  return std::make_unique<show_levelup_t>(unit.type, unit.id(), unit.area(), level, hp, max_hp, footer_kind,
                                          effect_count, effect_flag);
}

}  // namespace sorvane::battle::act
