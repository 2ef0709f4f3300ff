/*
 * Applies several short effects to the targets of a use, changing HP or unit state and queueing
 * log lines on the order. The per-target steps return whether the target was affected, and the
 * steps around them act once for the whole use. Draining sums its gains over the targets and
 * writes one line from that sum afterwards. Item events live in a single list for the whole
 * program: handing over an item appends to it, and a later message takes out the events it names.
 * Both sides drop expired events before they use the list.
 */
#include "battle/actions/small_effects.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "app/clock/clock.h"
#include "battle/act/action.h"
#include "battle/actions/effect_values.h"
#include "battle/logic/context.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/stat_change.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "data/items/item_names.h"
#include "data/state/game_variables.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t drain_message = 26;
constexpr std::int32_t sacrifice_message = 28;
constexpr std::int32_t player_sacrifice_message = 129;
constexpr std::int32_t attack_cue = 12;
// The least HP above 1.
constexpr double sliver_hp = 1.0000000000000002;
constexpr int item_placeholder = 2;

// Bit 1 of byte 70 of the unit's record: the unit is out of reach of the HP effects.
bool out_of_reach(const unit::unit_t& unit) {
  const data::unit_record_t record = unit.record();
  return record && (record.at<std::uint8_t>(70) & 0x02) != 0;
}

// With a battle the unit is compared by identity with that battle's player; without one, bit 0 of
// its type decides.
bool is_player(system_t* battle, const unit::unit_t& unit) {
  if (battle != nullptr) return player(*battle).get() == &unit;
  return (unit.type & 0x1u) != 0;
}

std::int32_t clamped_int(double value) {
  // Zero, negative and NaN values give 0. The upper bound is tested before the cast because
  // converting a double beyond the integer range is undefined; 12.9 becomes 12.
  if (!(value > 0.0)) return 0;
  return value >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}

// The cast to unsigned comes before the shift, so an id with its highest bit set does not drag the
// sign along. 0x20000005 gives 0x20.
std::uint32_t top_byte(std::int32_t id) { return static_cast<std::uint32_t>(id) >> 24; }

// Events noted at least the window ago go: they no longer name anything.
void drop_expired(std::deque<item_event_t>& events, double now) {
  // With a window of 30 and a clock of 100, an event of time 70 goes and one of 70.5 stays.
  events.erase(std::remove_if(events.begin(), events.end(),
                              [now](const item_event_t& e) { return !(e.time > now - item_event_window); }),
               events.end());
}

}  // namespace

// Raises the user's HP only; the target's HP is not changed here. Bit 1 of the flags admits a
// target with a hit below 2, and bit 0 admits one already below 1 HP.
bool absorb_t::compute(act::subject_t& subject, target_t& target) {
  const auto flags = static_cast<std::uint32_t>(record.param(0));
  if (out_of_reach(target.unit())) return false;
  if ((flags & 0x2u) == 0 && subject.hit < 2) return false;
  if ((flags & 0x1u) == 0 && target.unit().hp() < 1.0) return false;
  const double factor = record.fparam(0);
  double amount = 0.0;
  // An unset second parameter drains a share of the target's total, otherwise a share of a chosen
  // value plus a constant. A factor of 0.25 on a total of 90 gives 22.5, floored to 22; on a total
  // of 2 it gives 0.5, which still drains 1.
  if (record.param(1) == unset_param) {
    if (!(target.total > 0.0)) return false;
    amount = factor * target.total;
  } else {
    amount = factor * target_value(*user, target, record.param(1)) + record.fparam(1);
  }
  // A NaN amount (an unset factor) counts as below 1, like any amount under a whole point.
  const double whole = std::floor(amount);
  const bool small = !(whole >= 1.0);
  const double gain = small ? 1.0 : whole;

  const double old_hp = target_value(*user, *user, 10);
  user->set_hp(old_hp + gain);
  // The HP is already raised at this point; without an acting user in the order only its
  // presentation is left out.
  if (order->user) {
    act::user_t& acting = *order->user;
    add_stat_change(acting.hp_change, old_hp, old_hp + gain, user->unit().is_dying() ? 1 : 0, user->max_hp_at_start(),
                    gain);
    if (small) acting.small_gain = 1;
    acting.drained += gain;
  }
  absorbed += gain;
  return true;
}

void absorb_t::global_after_compute(target_list& /*targets*/, std::int32_t /*eligible*/) {
  if (absorbed > 0.0 && order->user) {
    bt_message_t line(drain_message);
    line.fill_unit(user->unit()).fill_num(clamped_int(absorbed)).fill_col(u"[]");
    order->push_show_log4(line.to_string().str());
  }
  // Cleared even when no line was written, so a further use of this object starts its sum at zero.
  absorbed = 0.0;
}

bool sacrifice_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (!(subject.hit > 1) || unit.hp() < 1.0 || out_of_reach(unit)) return false;
  const double before = target.capped_hp();
  target.set_hp(sliver_hp);
  // A target at exactly 1 HP would give a loss slightly below zero, since the new HP is a hair
  // higher. The smallest normal double keeps the loss positive.
  const double loss = std::max(before - sliver_hp, DBL_MIN);
  present_value_change(false, -loss, before, 0, subject, target);
  order->push_show_log4(bt_message_t(sacrifice_message).fill_unit(unit).fill_num(1).to_string().str());

  const data::unit_record_t shown = subject.record;
  if (shown && (shown.at<std::uint8_t>(70) & 0x20) != 0 && (order->flags & 0x1u) != 0 && (record.flags(77) & 0x20) == 0)
    subject.speak_lines.push_back(attack_cue);

  if (is_player(system, unit)) {
    // The sacrifice slot: the player's next upkeep finds it negative, spends no food that turn and
    // sets it to 1.
    if (system != nullptr) system->general.mirror = -1;
    if (data::get_variable(data::var::sacrifice) != 1) data::set_int_var(data::var::sacrifice, 1);
    order->push_show_log4(bt_message_t(player_sacrifice_message).fill_unit(unit).to_string().str());
  }
  return true;
}

bool message_t::global_before_compute(target_list& /*targets*/) {
  const std::int32_t id = record.param(0);
  if (id == 0) return true;
  bt_message_t line(id);
  unit::unit_t& acting = user->unit();
  // The top byte tells which id the event carries: 0x00 is compared with the unit's base record
  // id, 0x20 with its own id, and other values match nothing.
  const auto who_matches = [&acting](std::int32_t who) {
    switch (top_byte(who)) {
      case 0x00:
        return who == acting.base_record_id();
      case 0x20:
        return who == acting.id();
      default:
        return false;
    }
  };
  // Top bytes 2 to 8 are compared with the object of the use's context, 0x10 with this effect's
  // record.
  const auto what_matches = [this](std::int32_t what) {
    const std::uint32_t top = top_byte(what);
    if (top >= 2 && top <= 8) return context != nullptr && what == context->object_id;
    if (top == 0x10) return what == record.id();
    return false;
  };
  std::deque<item_event_t>& events = recent_item_events();
  drop_expired(events, ReadClock());
  for (auto it = events.begin(); it != events.end();) {
    if (who_matches(it->who) && what_matches(it->what)) {
      line.fill_wstring(it->slot, it->name, it->colour.c_str());
      // A matched event is used up, so a later message cannot name it again; events for other
      // receivers or things stay in the list.
      it = events.erase(it);
    } else {
      ++it;
    }
  }
  line.fill_unit(acting);
  order->push_show_log5(line.to_string().str());
  return true;
}

bool rev_log_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (!(subject.hit > 1) || unit.hp() < 1.0 || out_of_reach(unit)) return false;
  // Other units keep their state, yet the target still counts as affected.
  if (dynamic_cast<unit::npc_unit_t*>(&unit) != nullptr && system != nullptr)
    fill_memory(ai_of(unit), floor_of(*system), stratum::to_grid_no({unit.x, unit.z}));
  return true;
}

bool req_step_t::compute(act::subject_t& /*subject*/, target_t& target) {
  // Reads marks on the target, so the effect that steals must have run on the same target before
  // this one.
  if (target.stole_item || target.took_money) user->step_request = true;
  return true;
}

bool combine_t::compute(act::subject_t& /*subject*/, target_t& /*target*/) { return false; }

std::deque<item_event_t>& recent_item_events() {
  static std::deque<item_event_t> events;
  return events;
}

void note_item_event(std::int32_t who, std::int32_t what, const data::item_t& item) {
  if (item.empty() || !item.record()) return;
  // The static initialiser runs once, on the first item noted, and sets up the clock before the
  // reading below.
  static const bool started = [] {
    InitClock();
    return true;
  }();
  static_cast<void>(started);
  const double now = ReadClock();
  std::deque<item_event_t>& events = recent_item_events();
  drop_expired(events, now);
  events.push_back({now, who, what, item_placeholder, colour_item, data::item_name(item, true).str()});
}

}  // namespace sorvane::battle::logic
