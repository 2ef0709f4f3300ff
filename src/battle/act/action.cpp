/*
 * Gathers the presentation of one action as an ordered list of sub-orders. Construction takes a
 * snapshot of the user, the player's area and the skill record; the push methods then let a maker
 * build a sub-order and append it through push, which returns a raw pointer while the action keeps
 * ownership. Call order is list order, except for what push_front_owned puts first. When the
 * action runs, execute hands the context to compose. The free helpers work out log kinds,
 * directions, sequence flags and message texts.
 */
#include "battle/act/action.h"

#include <cmath>

#include "battle/services/interface.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/player_unit.h"
#include "core/numbers.h"

namespace sorvane::battle::act {

std::optional<int> log_timing_kind(int code) {
  // Code 5 has to leave first: it passes the range test below and would otherwise become kind 9.
  // Code -3 gives kind 1, while -5 and 6 both fall back to kind 4.
  if (code == 5) return std::nullopt;
  if (code < -4 || code > 5) return 4;
  return code + 4;
}

// The parameters user, flags and warp hide the fields of the same name, which is why the body
// writes this->warp to reach the field.
action_t::action_t(const user_t& user, std::int32_t warp, std::uint8_t flags, const data::skill_record_t& skill,
                   const data::skill_record_t* shown)
    : system(user.system), serial(action_serial()), flags(flags), user(user), focus_cells(user.cells_before) {
  // The warp record names its user: the interface's warp moves only that unit's actor.
  if (warp != 0)
    this->warp = std::make_shared<Interface::warp_t>(Interface::warp_t{.destination = warp, .unit = user.unit});
  // Without a system or a player, player_cells keeps its initial 0x80000000 in all four values.
  if (system != nullptr) {
    if (const auto hero = player(*system)) player_cells = hero->area();
  }
  // The bytes are copied into the action, because skill() builds its record over this array each
  // time it is called.
  if (skill) std::copy_n(skill.data(), skill_bytes.size(), skill_bytes.begin());
  if (shown != nullptr) shown_skill = *shown;
  // Read only after both records are in place, since presented_skill() prefers the shown record
  // and falls back to the copy.
  const std::uint8_t camera_bits = presented_skill().at<std::uint8_t>(82);
  if ((camera_bits & 0x06u) != 0 && system != nullptr) {
    if (const auto hero = player(*system); hero && hero->has_passive(29)) camera_framing = false;
  }
}

// The listeners receive a shared pointer, which does not exist yet while the constructor runs, so
// the notification happens here. An action built directly with the constructor is not announced by
// it.
std::shared_ptr<action_t> action_t::make(const user_t& user, std::int32_t warp, std::uint8_t flags,
                                         const data::skill_record_t& skill, const data::skill_record_t* shown) {
  auto action = std::make_shared<action_t>(user, warp, flags, skill, shown);
  // The bit is tested on the use's own skill record, even when a different record is shown.
  if ((action->skill().at<std::uint8_t>(77) & 0x10u) != 0 && action->system != nullptr)
    action->system->notify_action(action);
  return action;
}

void action_t::execute(run_context_t& context) { compose(context); }

stratum::dir_no dir_from_world(const D3DXVECTOR3& v) {
  constexpr float two_pi = 6.2831855f;
  float angle = stratum::angle_of(v);
  // A non-finite angle must leave before the rounding, which could not turn it into a meaningful
  // integer.
  if (!std::isfinite(angle)) return -1;
  // Adds as many whole turns as a negative angle needs: -1.5 needs ceil(0.24) = 1 turn and becomes
  // about 4.78, which is 6.09 eighths and so direction 6.
  if (angle < 0) angle += std::ceil(-angle / two_pi) * two_pi;
  angle = std::fmod(angle, two_pi);
  // An eighth exactly half-way goes to the even one.
  const std::int32_t eighth = round_half_even_int(angle * 8.0f / two_pi);
  // An angle just below a full turn rounds up to 8: 6.2 is 7.89 eighths, and the remainder brings
  // it back to direction 0.
  return ((eighth % 8) + 8) % 8;
}

// Bits are only added, so an 0x2 or 0x4 already in flags stays even when ends or follows is 0.
// From flags 0, ends 1 and follows 0 give 0x3.
std::uint8_t set_sequence_flags(std::uint8_t flags, std::uint8_t ends, std::uint8_t follows) {
  flags |= 0x1u;
  if ((ends & 0x1u) != 0) flags |= 0x2u;
  if ((follows & 0x1u) != 0) flags |= 0x4u;
  return flags;
}

// Returned by reference, so that callers raise and reset the one shared count in place.
std::int32_t& warp_counter() {
  static std::int32_t counter = 0;
  return counter;
}

// Every line ends in a newline, the last one too; an empty list gives an empty string.
std::string action_t::describe() const {
  std::string text;
  for (const auto& suborder : suborders_) text += suborder->describe() + "\n";
  return text;
}

// push appends whatever it is given, so null has to be stopped here: describe() dereferences each
// entry of the list.
suborder_t* action_t::push_owned(std::unique_ptr<suborder_t> suborder) {
  if (!suborder) return nullptr;
  return push(std::move(suborder));
}

suborder_t* action_t::push_front_owned(std::unique_ptr<suborder_t> suborder) {
  if (!suborder) return nullptr;
  // Taken before the move, which leaves the unique pointer null. The insertion shifts only the
  // pointers in the list, so sub-order pointers returned earlier stay valid.
  suborder_t* raw = suborder.get();
  suborders_.insert(suborders_.begin(), std::move(suborder));
  return raw;
}

// The kind is a template argument of the log sub-orders, so the switch turns the run-time value
// into a call of the matching maker. Code 1 becomes kind 5 and calls push_show_log5_copy; kind 4
// goes through the default. Callers must expect null for code 5.
suborder_t* action_t::push_show_log_at(int code, const std::string& text) {
  const std::optional<int> kind = log_timing_kind(code);
  if (!kind) return nullptr;
  switch (*kind) {
    case 0:
      return push_show_log0_copy(text);
    case 1:
      return push_show_log1_copy(text);
    case 2:
      return push_show_log2_copy(text);
    case 3:
      return push_show_log3_copy(text);
    case 5:
      return push_show_log5_copy(text);
    case 6:
      return push_show_log6_copy(text);
    case 7:
      return push_show_log7_copy(text);
    case 8:
      return push_show_log8_copy(text);
    default:
      return push_show_log4_copy(text);
  }
}

// The handle is passed on without taking another reference here, since an extra one would prolong
// the life of the object whose release this sub-order is meant to time.
discard_object_t<3>* action_t::push_discard_object3(std::shared_ptr<void>&& handle) {
  return push(new_discard_object_3(std::move(handle)));
}

discard_object_t<4>* action_t::push_discard_object4(std::shared_ptr<void>&& handle) {
  return push(new_discard_object_4(std::move(handle)));
}

discard_objects_t<4>* action_t::push_discard_objects4(std::vector<std::shared_ptr<void>>&& handles) {
  return push(new_discard_objects_4(std::move(handles)));
}

sound_so* action_t::push_sound(const std::string& name, float volume, bool flag) {
  return push(new_sound_so(name, volume, flag));
}

namespace {

// The valet id of a valet unit, 0 for none.
std::int32_t valet_id(const std::weak_ptr<unit::unit_t>& valet) {
  // An expired or unset pointer gives 0, so a valet that is already gone counts as none.
  const auto unit = valet.lock();
  return unit ? unit->record_id() : 0;
}

}  // namespace

// Goes through the longer form with the unset mark, so both resolve the valet in the same way.
update_valet_so* action_t::push_update_valet(std::weak_ptr<unit::unit_t> valet, std::int32_t a, std::int32_t b,
                                             bool flag) {
  return push_update_valet2(std::move(valet), a, b, flag, update_valet_so::unset);
}

update_valet_so* action_t::push_update_valet_id(std::int32_t valet, std::int32_t a, std::int32_t b, bool flag) {
  return push(new_update_valet_so(valet, a, b, flag));
}

// The id is looked up now, at the push, so the sub-order gets a plain number and does not need the
// unit to exist when it is played.
update_valet_so* action_t::push_update_valet2(std::weak_ptr<unit::unit_t> valet, std::int32_t a, std::int32_t b,
                                              bool flag, std::int32_t shown) {
  return push(new_update_valet_so_shown(valet_id(valet), a, b, flag, shown));
}

update_valet_so* action_t::push_update_valet3(bool flag) { return push(new_update_valet_so_relayout(flag)); }

touch_ladar_so* action_t::push_touch_ladar(std::vector<horizontal_t<int>>&& cells) {
  return push(new_touch_ladar_so(std::move(cells)));
}

show_valet_turn_t* action_t::push_show_valet_turn(std::int32_t valet, std::int32_t gauge, std::int32_t second) {
  return push(new_show_valet_turn(valet, gauge, second));
}

show_levelup_t* action_t::push_show_levelup(const unit::unit_t& unit, std::int32_t level, double hp, double max_hp,
                                            bool dying, bool first, std::int32_t gained) {
  return push(new_show_levelup(unit, level, hp, max_hp, dying ? 1 : 0, first, gained));
}

// The values come from the caller and are not read from the unit here, so a gauge can show an
// intermediate state of the use.
show_hp_t* action_t::push_show_hp(const unit::unit_t& unit, double hp, double max_hp, std::int32_t footer_kind,
                                  bool at_start) {
  return push(new_show_hp(unit, hp, max_hp, footer_kind, at_start));
}

singly_so* action_t::push_singly(std::int32_t effect, gameid::UNIT_ID unit, const stratum::cell_rect_t& area,
                                 double delay, bool late) {
  return push(new_singly_so_delayed(effect, unit, area, delay, late));
}

singly_so* action_t::push_singly_at(std::int32_t effect, const singly_so::place_t& place, double delay) {
  return push(new_singly_so_at(effect, place, delay));
}

discard_object_t<6>* action_t::push_discard_object6(std::shared_ptr<void>&& handle) {
  return push(new_discard_object_6(std::move(handle)));
}

discard_object_t<7>* action_t::push_discard_object7(std::shared_ptr<void>&& handle) {
  return push(new_discard_object_7(std::move(handle)));
}

drop_items_t* action_t::push_drop_items(std::vector<drop_items_t::item_t>&& items, std::shared_ptr<void>&& held) {
  return push(new_drop_items(std::move(items), std::move(held)));
}

begin_hug_so* action_t::push_begin_hug(gameid::UNIT_ID unit, gameid::UNIT_ID partner, bool flag) {
  return push(new_begin_hug_so(unit, partner, flag));
}

end_hug_so* action_t::push_end_hug(gameid::UNIT_ID unit, horizontal_t<int> cell, std::int32_t direction) {
  return push(new_end_hug_so(unit, cell, direction));
}

// The weak pointer passed in does not keep the marker alive.
hide_marker_t* action_t::push_hide_marker(gameid::UNIT_ID unit, std::weak_ptr<void> marker) {
  return push(new_hide_marker(unit, std::move(marker)));
}

ignite_actor_t* action_t::push_ignite_actor(gameid::UNIT_ID unit, bool lit, bool with_sound) {
  return push(new_ignite_actor(unit, lit, with_sound));
}

erase_actors_t* action_t::push_erase_actors(std::vector<gameid::UNIT_ID>&& units) {
  return push(new_erase_actors_list(std::move(units)));
}

erase_actors_t* action_t::push_erase_actors2(gameid::UNIT_ID unit, const std::shared_ptr<void>& held, bool late,
                                             std::int32_t effect) {
  return push(new_erase_actors_effect(unit, held, late, effect));
}

dash_actor_t* action_t::push_dash_actor(gameid::UNIT_ID unit, horizontal_t<int> cell, std::int32_t direction,
                                        bool camera) {
  return push(new_dash_actor(unit, cell, direction, camera));
}

// The maker gets a temporary copy that it may consume, so the caller can use the same actor list
// for several pushes; push_hides5 and push_hides7 do likewise.
shows_so<3>* action_t::push_shows3(const std::vector<actor_entry_t>& actors, bool a, bool b, std::int32_t c) {
  return push(new_shows_so_3(std::vector<actor_entry_t>(actors), a, b, c));
}

hides_so<5>* action_t::push_hides5(const std::vector<actor_entry_t>& actors, bool a) {
  return push(new_hides_so_5(std::vector<actor_entry_t>(actors), a));
}

hides_so<7>* action_t::push_hides7(const std::vector<actor_entry_t>& actors, bool a, bool b, std::int32_t c) {
  return push(new_hides_so_7(std::vector<actor_entry_t>(actors), a, b, c));
}

modify_actor_s* action_t::push_modify_actor(gameid::UNIT_ID unit, const stratum::cell_rect_t& area,
                                            std::int32_t actor_id, float look_value, std::uint8_t look_flag,
                                            std::uint8_t look_flag2, std::int32_t look_param,
                                            modify_actor_s::footer_t footer) {
  return push(
      new_modify_actor_s(unit, area, actor_id, look_value, look_flag, look_flag2, look_param, std::move(footer)));
}

change_aura_so* action_t::push_change_aura(gameid::UNIT_ID unit, std::pair<std::int32_t, float> aura, bool flag) {
  return push(new_change_aura_so(unit, aura, flag));
}

scope_so* action_t::push_scope_so(std::int32_t value, const std::weak_ptr<void>& target, bool flag) {
  return push(new_scope_so(value, target, flag));
}

// Both conditions and marks are given up by the caller, who must not rely on their contents
// afterwards.
actor_condition_so* action_t::push_actor_condition(gameid::UNIT_ID unit, std::vector<std::int32_t>&& conditions,
                                                   mark_pairs&& marks, bool late) {
  return push(new_actor_condition_so_at(unit, std::move(conditions), std::move(marks), late));
}

add_actor_t* action_t::push_add_actor(const std::shared_ptr<unit::unit_t>& entering, double hp, double max_hp,
                                      std::vector<std::int32_t>&& conditions, mark_pairs&& marks, std::int32_t mode,
                                      bool first, std::shared_ptr<void> held) {
  // A null unit is let through with id 0, as id() cannot be called on it.
  const gameid::UNIT_ID id = entering ? entering->id() : 0;
  return push(new_add_actor(entering, id, hp, max_hp, std::move(conditions), std::move(marks), mode,
                            static_cast<std::uint8_t>(first ? 1 : 0), std::move(held)));
}

add_valet_cockpit_t* action_t::push_add_valet_cockpit(std::int32_t valet, std::int32_t level, double hp, double max_hp,
                                                      std::int32_t turn, std::int32_t turn_max) {
  return push(new_add_valet_cockpit(valet, level, hp, max_hp, turn, turn_max));
}

// The user is optional: an action without one gets a sub-order for unit 0.
std::unique_ptr<show_consumed_t> new_show_consumed_t(const action_t& action) {
  return std::make_unique<show_consumed_t>(action.user ? action.user->unit : 0);
}

// The exchange leaves the caller's string empty for certain, where a plain move promises only a
// valid but unspecified value.
std::unique_ptr<show_log_t<0>> new_show_log_t0(std::string&& text) { return new_show_log<0>(std::exchange(text, {})); }

// The unit is looked up by id at the time of the call. When the action has no system, or the
// lookup finds nothing, the line is returned without a unit filled in, as it is for an action
// without a user.
std::string acting_unit_message(const action_t& action, std::int32_t message) {
  bt_message_t line(message);
  if (action.user && action.system != nullptr) {
    if (const auto unit = action.system->find_unit(action.user->unit)) line.fill_unit(*unit);
  }
  return line.to_string().str();
}

footer_so* action_t::push_footer(gameid::UNIT_ID unit, const std::string& text) {
  return push(new_footer_so(unit, text));
}

// Being a set, units holds each id once, however often the caller added it.
marker_so* action_t::push_marker(std::set<gameid::UNIT_ID>&& units, bool flag) {
  return push(new_marker_so(std::move(units), flag));
}

}  // namespace sorvane::battle::act
