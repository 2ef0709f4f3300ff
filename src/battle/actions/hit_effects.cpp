// The effects a hit of the basic attack triggers besides retaliation: the conditions it shakes off
// (passives 55 and 73, condition 0x24000019), the TP drain of passive 53 on the player, the HP drain
// of passive 19 into the attacker, and the notes the rules read after the use: the transformation of
// passive 81, the split of passive 49 and the call for help of passive 48.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "battle/act/action.h"
#include "battle/actions/attack.h"
#include "battle/actions/attack_lines.h"
#include "battle/actions/effect_values.h"
#include "battle/logic/condition_apply.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/context.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/unit_sides.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "data/record_tables.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t hug_condition = 0x24000002;
constexpr std::int32_t hold_condition = 0x24000007;
constexpr std::int32_t released_on_hit_condition = 0x24000019;
constexpr std::int32_t tp_drain_message = 19;
constexpr std::int32_t hp_drain_message = 26;
constexpr std::int32_t tp_empty_cue = 34;
constexpr std::int32_t tp_low_cue = 33;

bool is_npc(const unit::unit_t& unit) { return dynamic_cast<const unit::npc_unit_t*>(&unit) != nullptr; }
// HP has a fractional part, so a unit at 0.5 already counts as down.
bool alive(const unit::unit_t& unit) { return unit.hp() >= 1.0; }

// The unit's side kind: 2 boss, 1 other enemy, 0 otherwise.
int side_kind(const unit::unit_t& unit) {
  // The boss bit wins over the other enemy bits. The result doubles as the index of the chance
  // within a passive row, which is why its values must stay 0 to 2.
  const std::uint32_t enemy = enemy_flags(unit);
  return (enemy & 0x2) != 0 ? 2 : enemy != 0 ? 1 : 0;
}
dungeon_stream release_stream(int kind) {
  // Both enemy kinds share the second stream, so their rolls do not shift those of other units.
  return kind == 0 ? dungeon_stream::release_first : dungeon_stream::release_second;
}

// The unit record of the id when the table holds that very id, else a null view.
data::unit_record_t named_unit_record(std::int32_t id) {
  const data::unit_record_t found = data::find_unit_record(id);
  return found && found.id() == id ? found : data::unit_record_t();
}

// Removes every entry of the condition from the unit and presents the change with the log-timing
// code; false when the unit did not hold it.
bool remove_condition(act::action_t& order, unit::unit_t& unit, std::int32_t id, int timing) {
  const unit::condition_removal_t removal = unit.remove_condition(id);
  if (!removal.removed) return false;
  // Needs the list from before the removal and the list after it, hence the call only once the
  // condition is gone.
  apply_stat_changes(order, unit, removal.before, unit.condition_ids(), {}, false, timing);
  return true;
}

// A removal from a target of the use: presented now, so the target's pending changes leave it out.
void release(act::action_t& order, target_t& record, std::int32_t id, int timing) {
  if (!remove_condition(order, record.unit(), id, timing)) return;
  // All copies of the id are dropped from the earlier list; otherwise the same removal would turn
  // up again as a pending change. Nothing here is touched when the unit did not hold the
  // condition.
  auto& before = record.conditions_before;
  before.erase(std::remove(before.begin(), before.end(), id), before.end());
  record.rebuild_passives = true;
}

// HP under the stored maximum against it; 0 when the maximum is not positive.
double hp_ratio(const target_t& target) {
  const double maximum = target.max_hp_at_start();
  return maximum > 0.0 ? target.capped_hp() / maximum : 0.0;
}

std::shared_ptr<spawn_spec_t>& made(std::shared_ptr<spawn_spec_t>& spec) {
  // Made on first demand, so a null spec means that no row got as far as asking for one.
  if (!spec) spec = new_scale_record();
  return spec;
}

}  // namespace

void attack_t::release_on_hit(act::action_t& order, unit::unit_t& damaged, target_t& damaged_record, int mode,
                              const std::uint8_t* params) {
  const int kind = side_kind(damaged);
  const dungeon_stream stream = release_stream(kind);
  // Passive 55: the chances by condition, their counts summed.
  if (!damaged.condition_ids().empty() && damaged.has_passive(55)) {
    // Bit 0x10 of the third parameter byte keeps the hug from being shaken off; null parameters
    // keep nothing.
    const bool keep_hug = params != nullptr && (params[2] & 0x10) != 0;
    std::map<std::pair<std::int32_t, double>, unsigned> chances;
    for (const counted_passive_t& e : passive_source_t(damaged).entries(55)) {
      const std::int32_t id = passive_key(e.row, 0);
      if (id == hug_condition && keep_hug) continue;
      // Entries with the same condition and chance merge: counts of 1 and 2 at 0.3 make three
      // rolls at 0.3. Different chances for one condition stay separate groups. The map also fixes
      // the order of the rolls by id and then chance, whatever the order of the rows.
      chances[{id, passive_value(e.row, kind)}] += e.count;
    }
    for (const auto& [key, count] : chances) {
      // Checked again for each group, since an earlier group may have removed the condition; no
      // roll is spent on one already gone.
      if (!damaged.has_condition(key.first)) continue;
      for (unsigned n = 0; n < count; ++n) {
        if (!stream_chance(stream, key.second)) continue;
        release(order, damaged_record, key.first, mode);
        break;
      }
    }
  }
  // Needs neither a passive nor a roll.
  release(order, damaged_record, released_on_hit_condition, mode);
  // Passive 73 of the unit that holds the damaged one.
  std::shared_ptr<unit::hug_t> hug = damaged.hug ? damaged.hug : damaged.hugged.lock();
  // Both ways to the link can come back empty, and so can the lock on its first unit; the null
  // check below covers all of these.
  const std::shared_ptr<unit::unit_t> hugger = hug ? hug->first.lock() : nullptr;
  if (!hugger || !hugger->has_passive(73)) return;
  for (const counted_passive_t& e : passive_source_t(*hugger).entries(73)) {
    for (unsigned n = 0; n < e.count; ++n) {
      // The chance is picked by the side kind of the damaged unit, not of the holder, and drawn
      // from the same stream as above.
      if (!stream_chance(stream, passive_value(e.row, kind))) continue;
      // The holder is changed through remove_condition, because the target record at hand belongs
      // to the damaged unit. The first successful roll ends the search, even if the hold was not
      // there to remove.
      if (remove_condition(order, *hugger, hold_condition, mode)) apply_passive_list(2, order, *hugger);
      return;
    }
  }
}

void attack_t::drain_tp(act::subject_t& subject, target_t& damaged, const hit_facts_t& hit) {
  unit::unit_t& unit = damaged.unit();
  // Writing the damage test as a negated comparison also turns away NaN.
  if (!is_direct_attack(record.at<std::uint8_t>(32), user->unit().record()) || !(hit.damage > 0.0) ||
      has_source_record() || &unit == &user->unit() || unit.has_passive(68) ||
      dynamic_cast<unit::player_unit_t*>(&unit) == nullptr)
    return;
  std::int64_t sum = 0;
  for (const counted_passive_t& e : hit.passives->entries(53)) {
    for (unsigned n = 0; n < e.count; ++n) {
      // Each count rolls by itself, so a count of 3 with key 0 of 4 drains 0, 4, 8 or 12. The
      // 64-bit sum leaves room before the cut to 32 bits.
      if (stream_chance(dungeon_stream::drain, passive_value(e.row, 0))) sum += passive_key(e.row, 0);
    }
  }
  if (sum <= 0) return;
  const std::int32_t drained = static_cast<std::int32_t>(std::min<std::int64_t>(sum, 2147483647));
  const std::int32_t old_tp = player_tp();
  // Subtracted in 64 bits and held at the smallest 32-bit value, so a large drain cannot wrap
  // around to a positive TP.
  set_player_tp(static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{old_tp} - drained, -2147483647 - 1)));
  // Read back because the cues below go by the TP actually stored, while the record and the log
  // line carry the rolled amount.
  const std::int32_t new_tp = player_tp();
  present_value_change(false, -static_cast<double>(drained), old_tp, 2, subject, damaged);
  order->push_show_log4_copy(number_line(tp_drain_message, unit, drained));
  if ((subject.record ? subject.record.at<std::uint8_t>(70) & 0x20 : 0) == 0) return;
  // Cues mark a crossing: 24 to 12 gives the low cue, 12 to 11 none, and 3 to 0 the empty one.
  if (new_tp <= 0 && old_tp > 0) {
    subject.speak_lines.push_back(tp_empty_cue);
  } else if ((new_tp <= 10 && old_tp > 10) || (new_tp <= 20 && old_tp > 20)) {
    subject.speak_lines.push_back(tp_low_cue);
  }
}

void attack_t::drain_hp(target_t& damaged, const hit_facts_t& hit) {
  unit::unit_t& unit = damaged.unit();
  unit::unit_t& user_unit = user->unit();
  const data::unit_record_t damaged_record = unit.record();
  if (!is_direct_attack(record.at<std::uint8_t>(32), user_unit.record()) || has_source_record() || !alive(user_unit) ||
      (damaged_record && (damaged_record.at<std::uint8_t>(70) & 0x02) != 0) || !(hit.damage > 0.0) ||
      &unit == &user_unit)
    return;
  // Moves the stream on before the rolls, even when no entry of passive 19 follows. Shifting or
  // dropping this step would change every later draw from the stream.
  if ((record.flags80() & 0x80) == 0) stream_step(dungeon_stream::drain);
  double sum = 0.0;
  drain_capture_t capture;
  capture.any_switch = hit.weapon_hit;
  capture.scale_switch = hit.reduced;
  capture.value_index = (enemy_flags(unit) & 0x4) != 0 ? 2
                        : (unit.type & 0x2) != 0       ? 2
                        : (unit.type & 0x1) != 0       ? 1
                                                       : 0;
  capture.damage = hit.damage;
  capture.drained = &sum;
  // Points at the stream's own word, so the rolls made through the capture advance the shared
  // stream and not a copy.
  capture.state = &stream_word(dungeon_stream::drain);
  const data::passive_predicate_t each = drain_total(capture);
  for (const counted_passive_t& e : hit.passives->entries(19)) each(e.row);
  if (!(sum > 0.0)) return;
  // Whole points with a minimum of 1: a sum of 7.9 gives 7, and 0.4 gives 1.
  const double gained = std::max(std::floor(sum), 1.0);
  // Read before the setter, since the presentation needs the old value.
  const double hp = user->capped_hp();
  user->set_hp(hp + gained);
  present_value_change(gained, hp, subject_of(user_unit), *user);
  order->push_show_log4_copy(
      number_line(hp_drain_message, user_unit, static_cast<std::int32_t>(std::min(gained, 2147483647.0))));
}

void attack_t::note_transform(target_t& damaged) {
  unit::unit_t& unit = damaged.unit();
  if (!alive(unit) || !unit.has_passive(81)) return;
  const double ratio = hp_ratio(damaged);
  for (const counted_passive_t& e : passive_source_t(unit).entries(81)) {
    // The limit itself counts: 50 of 100 HP meets a threshold of 0.5. The first row that also
    // names a known unit wins, and the unit is not changed yet, only noted.
    if (!(ratio <= passive_value(e.row, 0))) continue;
    const data::unit_record_t into = named_unit_record(passive_key(e.row, 0));
    if (!into) continue;
    damaged.transform_record = into;
    return;
  }
}

void attack_t::note_split(target_t& damaged) {
  unit::unit_t& unit = damaged.unit();
  if ((record.at<std::uint8_t>(32) & 0x01) == 0 || !alive(unit) || (enemy_flags(unit) & 0x4) != 0 ||
      (unit.type & 0x4) != 0 || !unit.has_passive(49))
    return;
  const double ratio = std::max(hp_ratio(damaged), 0.0);
  for (const counted_passive_t& e : passive_source_t(unit).entries(49)) {
    const double threshold = passive_value(e.row, 0);
    // Unlike the transformation, the limit itself does not count. As the ratio is at least 0, a
    // row that passes has a threshold above 0, which keeps the division below defined.
    if (!(ratio < threshold)) continue;
    const data::unit_record_t into = named_unit_record(passive_key(e.row, 0));
    if (!into) continue;
    spawn_spec_t& spec = *made(damaged.split_spec);
    spec.records.push_back(into);
    spec.records.push_back(into);
    // Remaining share of the threshold, from 0 to just under 1: a ratio of 0.3 against 0.5 gives
    // 0.6.
    spec.scale = ratio / threshold;
    spec.source = e.row;
    return;
  }
}

void attack_t::note_call(target_t& damaged) {
  unit::unit_t& unit = damaged.unit();
  if ((user->unit().type & 0x1) == 0 || !is_npc(unit) || !alive(unit) || !unit.has_passive(48)) return;
  // A reference into the AI's record, so the reset below clears the counter itself. Hits are not
  // counted here.
  std::int32_t& hits = ai_of(unit).times_hit;
  for (const counted_passive_t& e : passive_source_t(unit).entries(48)) {
    const std::int32_t threshold = passive_key(e.row, 3);
    if (hits < threshold) continue;
    const double low = passive_value(e.row, 1);
    const double high = passive_value(e.row, 2);
    const double full_at = passive_value(e.row, 0);
    double rate = low;
    if (high != low) {
      // Rises in a straight line from low at the threshold to high at full_at: with 2, 6, 0.2 and
      // 0.8, four hits give 0.5. Equal limits would divide by zero and take the high rate at once.
      const double f = full_at == threshold ? 1.0 : (hits - threshold) / (full_at - threshold);
      rate = low + (high - low) * f;
    }
    if (!stream_chance(dungeon_stream::call, rate)) continue;
    spawn_spec_t& spec = *made(damaged.call_spec);
    for (int k = 0; k < 3; ++k) {
      if (const data::unit_record_t called = named_unit_record(passive_key(e.row, k))) spec.records.push_back(called);
    }
    if (!spec.records.empty()) {
      // The count starts over only after a call that names at least one unit; a failed roll leaves
      // it standing for the next hit.
      hits = 0;
      return;
    }
    // A row without any known unit has still used its roll. The next row gets its turn, and
    // call_spec may remain with an empty list.
    damaged.call_spec->records.clear();
  }
}

}  // namespace sorvane::battle::logic
