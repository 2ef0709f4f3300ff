// The makers of an action's sub-orders: each makes one sub-order from its arguments and hands it to
// the caller, who moves it into the action's list (the action's push operations do that). Arguments
// taken by rvalue reference are moved in and left empty; texts and shared pointers taken otherwise
// are copied. Fields a maker does not take keep the values its comment names.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/aftermath_suborders.h"
#include "battle/act/detect_suborders.h"
#include "battle/act/suborders.h"
#include "battle/act/unit_suborders.h"

namespace sorvane::battle::act {

// The current action serial, which every log line made now carries.
std::uint64_t current_action_serial();

// Log lines at the timing kind of the name, under the current action serial; the _copy forms copy
// the text, the others move it in.
template <int Kind>
std::unique_ptr<show_log_t<Kind>> new_show_log(std::string text) {
  return std::make_unique<show_log_t<Kind>>(std::move(text), current_action_serial());
}
inline std::unique_ptr<show_log_t<0>> new_show_log_0_copy(const std::string& text) { return new_show_log<0>(text); }
inline std::unique_ptr<show_log_t<1>> new_show_log_1_copy(const std::string& text) { return new_show_log<1>(text); }
inline std::unique_ptr<show_log_t<2>> new_show_log_2_copy(const std::string& text) { return new_show_log<2>(text); }
inline std::unique_ptr<show_log_t<3>> new_show_log_3_copy(const std::string& text) { return new_show_log<3>(text); }
inline std::unique_ptr<show_log_t<4>> new_show_log_4_copy(const std::string& text) { return new_show_log<4>(text); }
inline std::unique_ptr<show_log_t<5>> new_show_log_5_copy(const std::string& text) { return new_show_log<5>(text); }
inline std::unique_ptr<show_log_t<6>> new_show_log_6_copy(const std::string& text) { return new_show_log<6>(text); }
inline std::unique_ptr<show_log_t<7>> new_show_log_7_copy(const std::string& text) { return new_show_log<7>(text); }
inline std::unique_ptr<show_log_t<8>> new_show_log_8_copy(const std::string& text) { return new_show_log<8>(text); }
inline std::unique_ptr<show_log_t<3>> new_show_log_3(std::string&& text) {
  return new_show_log<3>(std::exchange(text, {}));
}
inline std::unique_ptr<show_log_t<4>> new_show_log_4(std::string&& text) {
  return new_show_log<4>(std::exchange(text, {}));
}
inline std::unique_ptr<show_log_t<5>> new_show_log_5(std::string&& text) {
  return new_show_log<5>(std::exchange(text, {}));
}
inline std::unique_ptr<show_log_t<6>> new_show_log_6(std::string&& text) {
  return new_show_log<6>(std::exchange(text, {}));
}
inline std::unique_ptr<show_log_t<8>> new_show_log_8(std::string&& text) {
  return new_show_log<8>(std::exchange(text, {}));
}

// An object kept alive until the timing kind of the name.
std::unique_ptr<discard_object_t<3>> new_discard_object_3(std::shared_ptr<void>&& object);
std::unique_ptr<discard_object_t<4>> new_discard_object_4(std::shared_ptr<void>&& object);
std::unique_ptr<discard_object_t<6>> new_discard_object_6(std::shared_ptr<void>&& object);
std::unique_ptr<discard_object_t<7>> new_discard_object_7(std::shared_ptr<void>&& object);
std::unique_ptr<discard_objects_t<4>> new_discard_objects_4(std::vector<std::shared_ptr<void>>&& objects);

// Actors shown or hidden while their watched objects live; hides at kind 5 take option b false and
// option c -1.
std::unique_ptr<shows_so<3>> new_shows_so_3(std::vector<actor_entry_t>&& entries, bool option_a, bool option_b,
                                            std::int32_t option_c);
std::unique_ptr<hides_so<5>> new_hides_so_5(std::vector<actor_entry_t>&& entries, bool option_a);
std::unique_ptr<hides_so<7>> new_hides_so_7(std::vector<actor_entry_t>&& entries, bool option_a, bool option_b,
                                            std::int32_t option_c);

std::unique_ptr<dead_to_hide_like_so> new_dead_to_hide_like_so(gameid::UNIT_ID unit, std::int32_t kind_id, bool animate,
                                                               bool instant);
std::unique_ptr<shake_so> new_shake_so(double amplitude, double duration, bool late, double lead);

// A range effect with the unit as source and target: at kind 3 (no delay, not late), or `delay`
// seconds after kind 7 (late) or kind 3.
std::unique_ptr<singly_so> new_singly_so(std::int32_t effect, gameid::UNIT_ID unit, const cell_rect_t& area);
std::unique_ptr<singly_so> new_singly_so_delayed(std::int32_t effect, gameid::UNIT_ID unit, const cell_rect_t& area,
                                                 double delay, bool late);
std::unique_ptr<singly_so> new_singly_so_at(std::int32_t effect, const singly_so::place_t& place, double delay);

std::unique_ptr<sound_so> new_sound_so(const std::string& name, float volume, bool late);
std::unique_ptr<sound_so> new_sound_so_named(const char* name, float volume, bool late);
std::unique_ptr<footer_so> new_footer_so(gameid::UNIT_ID unit, const std::string& text);
std::unique_ptr<scope_so> new_scope_so(std::int32_t unit, const std::weak_ptr<void>& watch, bool flag);
std::unique_ptr<marker_so> new_marker_so(std::set<gameid::UNIT_ID>&& units, bool early);
std::unique_ptr<marker_blind_so> new_marker_blind_so(bool blind);
std::unique_ptr<begin_hug_so> new_begin_hug_so(gameid::UNIT_ID unit, gameid::UNIT_ID partner, bool flag);
std::unique_ptr<end_hug_so> new_end_hug_so(gameid::UNIT_ID unit, horizontal_t<int> cell, std::int32_t direction);
std::unique_ptr<drop_items_t> new_drop_items(std::vector<drop_items_t::item_t>&& items, std::shared_ptr<void>&& held);
// A unit entering the floor during the action: the unit object is watched and held, and the one
// object is held until the unit shows.
std::unique_ptr<add_actor_t> new_add_actor(const std::shared_ptr<unit::unit_t>& entering, gameid::UNIT_ID unit,
                                           double hp, double max_hp, std::vector<std::int32_t>&& conditions,
                                           mark_pairs&& marks, std::int32_t mode, std::uint8_t flag,
                                           std::shared_ptr<void> held);
std::unique_ptr<erase_actor_t> new_erase_actor(gameid::UNIT_ID unit);
// One unit erased behind the release of `held` (no effect), with an effect, or a list of units.
std::unique_ptr<erase_actors_t> new_erase_actors(gameid::UNIT_ID unit, const std::shared_ptr<void>& held, bool late);
std::unique_ptr<erase_actors_t> new_erase_actors_effect(gameid::UNIT_ID unit, const std::shared_ptr<void>& held,
                                                        bool late, std::int32_t effect);
std::unique_ptr<erase_actors_t> new_erase_actors_list(std::vector<gameid::UNIT_ID>&& units);
std::unique_ptr<hide_actor_t> new_hide_actor(gameid::UNIT_ID unit);
std::unique_ptr<modify_actor_s> new_modify_actor_s(gameid::UNIT_ID unit, const cell_rect_t& area, std::int32_t actor_id,
                                                   float look_value, std::uint8_t look_flag, std::uint8_t look_flag2,
                                                   std::int32_t look_param, footer_value_t footer);
std::unique_ptr<reset_marker_t> new_reset_marker(std::set<gameid::UNIT_ID>&& units, std::int32_t mode);
std::unique_ptr<ignite_actor_t> new_ignite_actor(gameid::UNIT_ID unit, bool lit, bool with_sound);
std::unique_ptr<ignite_actor_t> new_ignite_actor_quiet(gameid::UNIT_ID unit, bool lit);
std::unique_ptr<dash_actor_t> new_dash_actor(gameid::UNIT_ID unit, horizontal_t<int> cell, std::int32_t direction,
                                             bool camera);
// Condition icons at kind 7 (last), kind 6 (late) or kind 4.
std::unique_ptr<actor_condition_so> new_actor_condition_so(gameid::UNIT_ID unit, std::vector<std::int32_t>&& conditions,
                                                           mark_pairs&& marks, bool late, bool last);
std::unique_ptr<actor_condition_so> new_actor_condition_so_at(gameid::UNIT_ID unit,
                                                              std::vector<std::int32_t>&& conditions,
                                                              mark_pairs&& marks, bool late);
std::unique_ptr<change_aura_so> new_change_aura_so(gameid::UNIT_ID unit, std::pair<std::int32_t, float> aura,
                                                   bool flag);
std::unique_ptr<update_marker_t> new_update_marker(std::int32_t mode);
std::unique_ptr<update_detect_so> new_update_detect_so(std::int32_t mode);
std::unique_ptr<touch_ladar_so> new_touch_ladar_so(std::vector<horizontal_t<int>>&& cells);
std::unique_ptr<hide_marker_t> new_hide_marker(gameid::UNIT_ID unit, std::weak_ptr<void> object);
std::unique_ptr<add_valet_cockpit_t> new_add_valet_cockpit(std::int32_t valet, std::int32_t level, double hp,
                                                           double max_hp, std::int32_t turn, std::int32_t turn_max);
// The valet gauges at kind 7: the valet's turn gauge (the turn shown first when set), or only a
// relayout (no valet).
std::unique_ptr<update_valet_so> new_update_valet_so(std::int32_t valet, std::int32_t turn, std::int32_t turn_max,
                                                     bool relayout);
std::unique_ptr<update_valet_so> new_update_valet_so_shown(std::int32_t valet, std::int32_t turn, std::int32_t turn_max,
                                                           bool relayout, std::int32_t shown_turn);
std::unique_ptr<update_valet_so> new_update_valet_so_relayout(bool relayout);
// The unit's HP gauges and footer at the start (at_start) or at kind 7.
std::unique_ptr<show_hp_t> new_show_hp(const unit::unit_t& unit, double hp, double max_hp, std::int32_t footer_kind,
                                       bool at_start);
std::unique_ptr<show_hp_t> new_show_hp_last(const unit::unit_t& unit, double hp, double max_hp,
                                            std::int32_t footer_kind);
std::unique_ptr<show_dp_t> new_show_dp(std::int32_t dp);
std::unique_ptr<show_valet_turn_t> new_show_valet_turn(std::int32_t valet, std::int32_t turn, std::int32_t turn_max);
std::unique_ptr<show_alert_so> new_show_alert_so(bool on);
std::unique_ptr<show_loss_so> new_show_loss_so(bool on);
std::unique_ptr<show_levelup_t> new_show_levelup(const unit::unit_t& unit, std::int32_t level, double hp, double max_hp,
                                                 std::int32_t footer_kind, bool effect_flag, std::int32_t effect_count);

}  // namespace sorvane::battle::act
