// The presentation of one use of an action: who acted with which skill record, where the player
// stood, the action serial it was made under, and the ordered list of sub-orders the rules fill while
// the use is carried out, played later inside the action's timeline. The makers append one sub-order
// each, in call order, and return it so that the caller may fill further fields; the action owns
// its sub-orders. A failed append leaves the list as it was.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/result_entry.h"
#include "battle/act/suborder_makers.h"
#include "battle/act/suborders.h"
#include "battle/act/throw.h"
#include "battle/act/unit_records.h"
#include "battle/act/unit_suborders.h"
#include "data/levels.h"

namespace sorvane::Interface {
struct warp_t;
}

namespace sorvane::battle::act {

// The timing kind of a signed log-timing code counted from kind 4: -4 to 4 give kinds 0 to 8, 5 shows
// no line (nullopt), any other code kind 4.
std::optional<int> log_timing_kind(int code);

class action_t : public busiable_t {
 public:
  using suborder_list = std::vector<std::unique_ptr<suborder_t>>;
  using skill_bytes_t = std::array<std::uint8_t, 84>;

  // The basic attack's motion.
  static constexpr std::int32_t basic_motion = 0x23000001;

  // An action with no user: only its sub-order list is used.
  action_t() = default;
  // The action of the user's use: the battle and the player's area now (all unset without a player),
  // the action serial now, a copy of the skill record (zeros for none) and the shown record, the
  // flags byte (0x1 begins a sequence, 0x2 ends it, 0x4 follows an earlier use) and the user's area
  // as the focus. The camera framing is off when the shown record asks for a camera (byte 82 bit
  // 0x2 or 0x4) and the player has passive 29. warp: the warp destination id, 0 for none. An
  // action whose skill record has bit 0x10 in byte 77 is handed to the battle's action listeners.
  action_t(const user_t& user, std::int32_t warp, std::uint8_t flags, const data::skill_record_t& skill,
           const data::skill_record_t* shown);
  // Made as a shared object, which the battle's action listeners receive.
  static std::shared_ptr<action_t> make(const user_t& user, std::int32_t warp, std::uint8_t flags,
                                        const data::skill_record_t& skill, const data::skill_record_t* shown);

  // The skill record's copy, and the record shown (the shown one when set, else the copy).
  data::skill_record_t skill() const { return data::skill_record_t(skill_bytes.data()); }
  data::skill_record_t presented_skill() const { return shown_skill ? shown_skill : skill(); }

  // The fields in the order the presentation reads them.
  system_t* system = nullptr;
  stratum::cell_rect_t player_cells{static_cast<int>(0x80000000u), static_cast<int>(0x80000000u),
                                    static_cast<int>(0x80000000u), static_cast<int>(0x80000000u)};
  std::uint64_t serial = 0;
  skill_bytes_t skill_bytes{};
  data::skill_record_t shown_skill;
  std::uint8_t flags = 0;
  std::optional<user_t> user;
  // The records of the units the use affects, in the order they were added; an added record keeps
  // its place in memory.
  std::deque<subject_t> targets;
  // The targets that were hit (hit level 2 or more), in target order: the subject list. The
  // composer fills it.
  std::vector<subject_t*> subjects;
  // The units that went down, were removed or were captured; the composer fills it.
  std::vector<result_entry_t> results;
  std::vector<gameid::UNIT_ID> valets;
  // Further units the action affected, by unit id.
  std::map<gameid::UNIT_ID, unit_t> others;
  // The warp record of a use that warps its user, made with the action; empty for any other.
  std::shared_ptr<Interface::warp_t> warp;
  std::int32_t motion_id = basic_motion;
  stratum::cell_rect_t focus_cells;       // where the second camera aims
  std::unique_ptr<throw_t> throw_record;  // the flight of a thrown object, null for none
  std::int32_t hit_max = 0;               // 0 none, 2 hit, 3 critical
  // A target was hit or critically hit.
  bool has_hit() const { return hit_max >= 2; }
  std::map<gameid::UNIT_ID, stratum::cell_rect_t> cells;  // the units the action's range reached
  bool evade_a = false;                                   // set for the rules engine only
  bool evade_b = false;
  bool camera_framing = true;
  bool centred = false;
  std::vector<horizontal_t<int>> area_cells;

  // Builds the whole presentation in the run: see compose.
  void execute(run_context_t& context) override;
  // Builds the presentation on the run's interface and returns the base node of the main timeline
  // as it stands at the end; null when the run's interface is not the battle's own.
  std::shared_ptr<driver::node_t> compose(run_context_t& context);

  const suborder_list& suborders() const { return suborders_; }
  // The sub-orders described one a line, in list order.
  std::string describe() const override;

  // Appends a sub-order the caller made; null appends nothing.
  suborder_t* push_owned(std::unique_ptr<suborder_t> suborder);
  // Puts a sub-order the caller made at the front of the list; null puts nothing.
  suborder_t* push_front_owned(std::unique_ptr<suborder_t> suborder);

  // Log lines at the kind of their name, under the current action serial; the _copy forms leave the
  // caller's text as it was.
  template <int Kind>
  show_log_t<Kind>* push_show_log(std::string text) {
    return push(new_show_log<Kind>(std::move(text)));
  }
  show_log_t<0>* push_show_log0(std::string&& text) { return push_show_log<0>(std::exchange(text, {})); }
  show_log_t<0>* push_show_log0_copy(const std::string& text) { return push(new_show_log_0_copy(text)); }
  show_log_t<1>* push_show_log1_copy(const std::string& text) { return push(new_show_log_1_copy(text)); }
  show_log_t<2>* push_show_log2_copy(const std::string& text) { return push(new_show_log_2_copy(text)); }
  show_log_t<3>* push_show_log3(std::string&& text) { return push(new_show_log_3(std::move(text))); }
  show_log_t<3>* push_show_log3_copy(const std::string& text) { return push(new_show_log_3_copy(text)); }
  show_log_t<4>* push_show_log4(std::string&& text) { return push(new_show_log_4(std::move(text))); }
  show_log_t<4>* push_show_log4_copy(const std::string& text) { return push(new_show_log_4_copy(text)); }
  show_log_t<5>* push_show_log5(std::string&& text) { return push(new_show_log_5(std::move(text))); }
  show_log_t<5>* push_show_log5_copy(const std::string& text) { return push(new_show_log_5_copy(text)); }
  show_log_t<6>* push_show_log6(std::string&& text) { return push(new_show_log_6(std::move(text))); }
  show_log_t<6>* push_show_log6_copy(const std::string& text) { return push(new_show_log_6_copy(text)); }
  show_log_t<7>* push_show_log7_copy(const std::string& text) { return push(new_show_log_7_copy(text)); }
  show_log_t<8>* push_show_log8(std::string&& text) { return push(new_show_log_8(std::move(text))); }
  show_log_t<8>* push_show_log8_copy(const std::string& text) { return push(new_show_log_8_copy(text)); }
  // A copied log line at the timing kind of a log-timing code (none for code 5).
  suborder_t* push_show_log_at(int code, const std::string& text);

  show_loss_so* push_show_loss(bool flag) { return push(new_show_loss_so(flag)); }
  show_alert_so* push_show_alert(bool flag) { return push(new_show_alert_so(flag)); }
  discard_object_t<3>* push_discard_object3(std::shared_ptr<void>&& handle);
  discard_object_t<4>* push_discard_object4(std::shared_ptr<void>&& handle);
  discard_objects_t<4>* push_discard_objects4(std::vector<std::shared_ptr<void>>&& handles);
  erase_actor_t* push_erase_actor(gameid::UNIT_ID unit) { return push(new_erase_actor(unit)); }
  sound_so* push_sound(const std::string& name, float volume, bool flag);
  sound_so* push_sound_sc165(float volume, bool flag) { return push(new_sound_so_named("sc165", volume, flag)); }
  update_valet_so* push_update_valet(std::weak_ptr<unit::unit_t> valet, std::int32_t a, std::int32_t b, bool flag);
  // The same for a valet by its id (0: none), on the floor or not.
  update_valet_so* push_update_valet_id(std::int32_t valet, std::int32_t a, std::int32_t b, bool flag);
  // The same with the turn shown first in place of a (when the flag is clear).
  update_valet_so* push_update_valet2(std::weak_ptr<unit::unit_t> valet, std::int32_t a, std::int32_t b, bool flag,
                                      std::int32_t shown);
  update_valet_so* push_update_valet3(bool flag);
  touch_ladar_so* push_touch_ladar(std::vector<horizontal_t<int>>&& cells);
  footer_so* push_footer(gameid::UNIT_ID unit, const std::string& text);
  marker_blind_so* push_marker_blind(bool flag) { return push(new_marker_blind_so(flag)); }
  marker_so* push_marker(std::set<gameid::UNIT_ID>&& units, bool flag);

  // Gauges. dying gives the footer kind 1; gained is the level-up effect's count (a level change's
  // kind; -1 for a level set by an effect, which shows no level-up effect).
  show_dp_t* push_show_dp(std::int32_t dp) { return push(new_show_dp(dp)); }
  show_valet_turn_t* push_show_valet_turn(std::int32_t valet, std::int32_t gauge, std::int32_t second);
  show_levelup_t* push_show_levelup(const unit::unit_t& unit, std::int32_t level, double hp, double max_hp, bool dying,
                                    bool first, std::int32_t gained);
  show_hp_t* push_show_hp(const unit::unit_t& unit, double hp, double max_hp, std::int32_t footer_kind, bool at_start);
  // At kind 7.
  show_hp_t* push_show_hp2(const unit::unit_t& unit, double hp, double max_hp, std::int32_t footer_kind) {
    return push_show_hp(unit, hp, max_hp, footer_kind, false);
  }
  // A range effect on a unit, delay seconds after kind 7 (late) or kind 3.
  singly_so* push_singly(std::int32_t effect, gameid::UNIT_ID unit, const stratum::cell_rect_t& area, double delay,
                         bool late);
  singly_so* push_singly_at(std::int32_t effect, const singly_so::place_t& place, double delay);

  discard_object_t<6>* push_discard_object6(std::shared_ptr<void>&& handle);
  discard_object_t<7>* push_discard_object7(std::shared_ptr<void>&& handle);
  drop_items_t* push_drop_items(std::vector<drop_items_t::item_t>&& items, std::shared_ptr<void>&& held);

  // Actors.
  begin_hug_so* push_begin_hug(gameid::UNIT_ID unit, gameid::UNIT_ID partner, bool flag);
  end_hug_so* push_end_hug(gameid::UNIT_ID unit, horizontal_t<int> cell, std::int32_t direction);
  hide_marker_t* push_hide_marker(gameid::UNIT_ID unit, std::weak_ptr<void> marker);
  update_marker_t* push_update_marker(std::int32_t mode) { return push(new_update_marker(mode)); }
  ignite_actor_t* push_ignite_actor(gameid::UNIT_ID unit, bool lit, bool with_sound);
  erase_actors_t* push_erase_actors(std::vector<gameid::UNIT_ID>&& units);
  // One unit; the handle is copied; late: kind 4, else kind 3.
  erase_actors_t* push_erase_actors2(gameid::UNIT_ID unit, const std::shared_ptr<void>& held, bool late,
                                     std::int32_t effect);
  hide_actor_t* push_hide_actor(gameid::UNIT_ID unit) { return push(new_hide_actor(unit)); }
  dash_actor_t* push_dash_actor(gameid::UNIT_ID unit, horizontal_t<int> cell, std::int32_t direction, bool camera);
  shows_so<3>* push_shows3(const std::vector<actor_entry_t>& actors, bool a, bool b, std::int32_t c);
  hides_so<5>* push_hides5(const std::vector<actor_entry_t>& actors, bool a);
  hides_so<7>* push_hides7(const std::vector<actor_entry_t>& actors, bool a, bool b, std::int32_t c);
  modify_actor_s* push_modify_actor(gameid::UNIT_ID unit, const stratum::cell_rect_t& area, std::int32_t actor_id,
                                    float look_value, std::uint8_t look_flag, std::uint8_t look_flag2,
                                    std::int32_t look_param, modify_actor_s::footer_t footer);
  change_aura_so* push_change_aura(gameid::UNIT_ID unit, std::pair<std::int32_t, float> aura, bool flag);
  scope_so* push_scope_so(std::int32_t value, const std::weak_ptr<void>& target, bool flag);
  // late: kind 6, else kind 4.
  actor_condition_so* push_actor_condition(gameid::UNIT_ID unit, std::vector<std::int32_t>&& conditions,
                                           mark_pairs&& marks, bool late);
  add_valet_cockpit_t* push_add_valet_cockpit(std::int32_t valet, std::int32_t level, double hp, double max_hp,
                                              std::int32_t turn, std::int32_t turn_max);
  // The appearance of a unit that entered the floor during the use, by mode (add_actor_t); first
  // marks the first unit of a group, held lives until the unit shows.
  add_actor_t* push_add_actor(const std::shared_ptr<unit::unit_t>& entering, double hp, double max_hp,
                              std::vector<std::int32_t>&& conditions, mark_pairs&& marks, std::int32_t mode, bool first,
                              std::shared_ptr<void> held);

 private:
  // Appends and returns the sub-order; when the append throws, the sub-order goes with the unique
  // pointer and the list is unchanged.
  template <class T>
  T* push(std::unique_ptr<T> suborder) {
    T* raw = suborder.get();
    suborders_.push_back(std::move(suborder));
    return raw;
  }

  suborder_list suborders_;
};

// The flags byte of a use in a sequence: bit 0x1 set, bit 0x2 when ends (its bit 0), bit 0x4 when
// follows (its bit 0); other bits kept.
std::uint8_t set_sequence_flags(std::uint8_t flags, std::uint8_t ends, std::uint8_t follows);
// The direction nearest to the horizontal world vector (x, -z), ties to even; -1 for a zero or NaN
// vector: the world-space twin of stratum::dir_from_vector.
stratum::dir_no dir_from_world(const D3DXVECTOR3& v);

// The number of consecutive composed actions with a warp so far (0 after one without).
std::int32_t& warp_counter();

// The player's gauges after the use, every value unset: appended with push_owned once filled.
std::unique_ptr<show_consumed_t> new_show_consumed_t(const action_t& action);
// A log line at time 0 under the current action serial, the text moved in.
std::unique_ptr<show_log_t<0>> new_show_log_t0(std::string&& text);

// The battle message of the id with <unit> the action's user (an action without one leaves it).
std::string acting_unit_message(const action_t& action, std::int32_t message);

// Lets the maker make its shared object and keeps it alive until timing kind 4 of the presentation.
template <class Maker>
discard_object_t<4>* keep_made_object(action_t& action, Maker maker) {
  std::shared_ptr<void> made = maker();
  return action.push_discard_object4(std::move(made));
}
// The same; then, when message is not 0, that battle message naming the acting unit at kind 5.
template <class Maker>
discard_object_t<4>* keep_made_object_with_message(action_t& action, Maker maker, std::int32_t message) {
  discard_object_t<4>* kept = keep_made_object(action, std::move(maker));
  if (message != 0) action.push_show_log5(acting_unit_message(action, message));
  return kept;
}

}  // namespace sorvane::battle::act
