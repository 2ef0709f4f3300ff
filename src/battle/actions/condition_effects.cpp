// The condition effects and their AI checks.
#include "battle/actions/condition_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "battle/act/action.h"
#include "battle/actions/attack.h"
#include "battle/logic/attack_value.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/condition_hold.h"
#include "battle/logic/context.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/unit.h"
#include "core/random/xorshift.h"
#include "data/bt_config.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t bound_condition = 0x24000012;
constexpr int bound_timer_config = 156;
constexpr std::int32_t attacked_cue = 12;
// Chosen when text 1 of the record id is not empty; that line also receives the skill's name, the
// plain one only the unit's.
constexpr int turned_back_named = 246;
constexpr int turned_back_plain = 247;
// Used while the target's counted value is at most 1; from 2 upward the other text is taken.
constexpr int further_condition_one = 266;
constexpr int further_condition_more = 267;

// Only zero against nonzero matters, so two units with different nonzero ally flags still share a
// side.
bool same_side(const unit::unit_t& a, const unit::unit_t& b) { return (ally_flags(a) == 0) == (ally_flags(b) == 0); }
// The threshold is 1, not 0: a unit left with 0.5 HP counts as dead for the effects here.
bool alive(const unit::unit_t& unit) { return unit.hp() >= 1.0; }
// Record byte 70 bit 1: the unit is out of reach of conditions and most effects.
bool out_of_reach(const unit::unit_t& unit) {
  // A unit with a null record counts as within reach, since the byte is read only after the null
  // test.
  const data::unit_record_t record = unit.record();
  return record && (record.at<std::uint8_t>(70) & 0x02) != 0;
}
// The kind by which a value is chosen: 2 a boss, 1 another enemy, 0 otherwise.
int kind_of(const unit::unit_t& unit) {
  // The boss bit is tested first because a boss also has nonzero enemy flags and would otherwise
  // come out as 1.
  if ((enemy_flags(unit) & 0x2u) != 0) return 2;
  return enemy_flags(unit) != 0 ? 1 : 0;
}
dungeon_stream effect_stream(const unit::unit_t& unit) {
  return enemy_flags(unit) == 0 ? dungeon_stream::effect_rate_party : dungeon_stream::effect_rate_other;
}
// The chance rule of the rates: 0 at p >= 1, -1 at p <= 0, else a roll on the stream.
std::int32_t roll_rate(const unit::unit_t& target, double p) {
  // Settled rates return before the stream is asked, so a certain or impossible condition leaves
  // the order of later rolls unchanged.
  if (p >= 1.0) return 0;
  if (p <= 0.0) return -1;
  return stream_chance(effect_stream(target), p) ? 0 : -1;
}

// The btCondition row of the id, null when there is none.
condition_view_t condition_row(std::int32_t id) {
  const data::condition_record_t row = data::find_condition_record(id);
  // The id is compared again, so a row that comes back under a different id is treated as no row
  // at all.
  if (!row || row.id() != id) return {};
  return {row};
}
bool curable(const data::condition_entry_t& entry) {
  return entry.condition && (entry.condition.at<std::uint16_t>(44) & 0x1u) != 0;
}

// Whether the target's area lies next to or on the user's: a first or last column within the user's
// columns widened by one on each side, and the same for the rows.
bool is_near(const stratum::cell_rect_t& target, const stratum::cell_rect_t& user) {
  // x1 and y1 lie one past the last cell. With user columns 5 and 6 (x0 5, x1 7) the accepted
  // columns are 4 to 7: a target spanning 2 to 4 is near by its last column, one spanning 2 to 3
  // is not.
  const auto within = [](int v, int low, int high) { return v >= low && v <= high; };
  const bool column = within(target.x0, user.x0 - 1, user.x1) || within(target.x1 - 1, user.x0 - 1, user.x1);
  const bool row = within(target.y0, user.y0 - 1, user.y1) || within(target.y1 - 1, user.y0 - 1, user.y1);
  return column && row;
}

// The extra length spread: a given length L grows by a uniform 0 to f from the length stream, f the
// integer part of the spread capped at the largest int; the sum saturates at the largest int.
std::int32_t spread_length(std::int32_t length, float spread) {
  // An unset length must pass through untouched, because adding to the marker value would turn it
  // into an ordinary number.
  if (length == unset_param || std::isnan(spread)) return length;
  // The cap is applied in double, before the cast, because converting a value above the int range
  // would be undefined.
  const double capped =
      std::min(static_cast<double>(spread), static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  const auto f = static_cast<std::int32_t>(capped);
  // A spread below 1, such as 0.9, truncates to 0 and returns without asking the length stream.
  if (f <= 0) return length;
  // The sum is formed in 64 bits so that it can pass the int limit before being clamped. Length 10
  // with spread 3.7 gives f = 3 and a result from 10 to 13.
  const std::int64_t sum = static_cast<std::int64_t>(length) + stream_uniform(dungeon_stream::length, 0, f);
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

bool has_source_record(const context_t* context) { return context != nullptr && context->source_record; }

// Every curable condition of the unit leaves it.
bool remove_curable(unit::unit_t& unit) { return remove_condition_entries_if(unit, curable); }

}  // namespace

// --- base ----------------------------------------------------------------------------------------

void push_condition_marker(act::action_t& order, target_t& target) {
  // The flag is cleared here, so a caller that wants a rebuild left pending must set it after this
  // call. In cure the flag is set first and the marker then takes it back.
  target.rebuild_passives = false;
  unit::unit_t& unit = target.unit();
  order.push_actor_condition(unit.id(), unit.sorted_ids(), unit.passive95_values(), false);
}

bool has_something_to_cure(const unit::unit_t& unit, const effect_record_t& record) {
  const std::int32_t id = record.param(0);
  // A named condition is looked up by id alone; the curable bit matters only for the any case,
  // just as in refresh_t::cure.
  if (id != any_key) return unit.has_condition(id);
  return std::any_of(unit.conditions().begin(), unit.conditions().end(),
                     [](const auto& entry) { return curable(entry.second); });
}

// --- condition_t ---------------------------------------------------------------------------------

condition_view_t condition_t::condition() const { return condition_row(record.param(0)); }

// A set far rate makes distance decide between the two rates. With only the near rate set, that
// rate applies at every distance.
std::int32_t condition_t::rate(target_t& target, std::int32_t condition) {
  const float near_rate = record.fparam(0);
  const float far_rate = record.fparam(1);
  double p = 0.0;
  if (!std::isnan(far_rate)) {
    p = is_near(target.unit().area(), user->unit().area()) ? near_rate : far_rate;
  } else if (!std::isnan(near_rate)) {
    p = near_rate;
  } else {
    return 0;
  }
  // Tested before passive 100, so a rate of 100 or more stays certain whatever the user's factors
  // are. A rate from 1 up to 100 goes on and normally ends as 0.
  if (p >= 100.0) return 1;
  unit::unit_t& acting = user->unit();
  if (acting.has_passive(100)) {
    // Each row adds once, however many times the unit holds it.
    const double first = p;
    // Each factor acts on the starting rate, so bonuses add up instead of compounding: 0.4 with
    // factors 1.5 and 1.2 becomes 0.4 + 0.2 + 0.08 = 0.68, not 0.72. A factor below 1 lowers the
    // rate, and a factor of 0 is skipped instead of wiping it out.
    for (const counted_passive_t& entry : passive_source_t(acting).entries(100)) {
      const std::int32_t key0 = passive_key(entry.row, 0);
      const double factor = passive_value(entry.row, 0);
      if ((key0 == any_key || key0 == condition) && factor != 0.0) p += (factor - 1.0) * first;
    }
  }
  return roll_rate(target.unit(), p);
}

bool condition_t::is_hit(target_t& target) {
  const condition_view_t cond = condition();
  if (!cond.record) return false;
  // For a reflecting target only the possibility is checked and takes_hold is not consulted,
  // because take_hold goes on to test the user instead.
  if ((cond.kind_flags() & 0x08) != 0 && reflected(target)) return can_take_hold(target, cond);
  if (!can_take_hold(target, cond)) return false;
  // 0: it takes hold; 1: the second test says it does not.
  return hit_memo(
             target.unit(), [] { return std::optional<std::int32_t>(); },
             [&] { return takes_hold(target, cond, false) ? 0 : 1; }) == 0;
}

// The hit state goes in by reference so that a resisted condition can be written back to the
// subject; only a state of 2 or more counts as a hit.
bool condition_t::compute(act::subject_t& subject, target_t& target) {
  return take_hold(subject, subject.hit, target, subject.hit >= 2, {});
}

bool condition_t::take_hold(act::subject_t& subject, std::int32_t& hit_state, target_t& target, bool hit,
                            const std::function<void()>& on_hold) {
  unit::unit_t& unit = target.unit();
  // These tests come before any reflection, so a missed, dead or unreachable target neither turns
  // the condition back nor changes the hit state.
  if (!hit || !alive(unit) || out_of_reach(unit)) return false;
  const condition_view_t cond = condition();
  const bool turned_back = cond.record && (cond.kind_flags() & 0x08) != 0 && reflected(target);
  if (turned_back) {
    // The user now stands in as the target. If the condition fails on the user as well, the
    // reflection is still reported, but nothing is applied.
    if (!is_hit(*user)) {
      report_reflection(subject, unit, on_hold);
      return false;
    }
    // The roles swap: the user's subject receives the condition and the original target becomes
    // its source. The original subject is passed along so that apply can mark it as reflecting.
    return apply(subject_of(user->unit()), *user, target, cond, &subject);
  }
  if (!is_hit(target)) {
    // Only a state of 0 is raised, so a target already marked as hit by something else keeps its
    // higher state.
    if (hit_state == 0) hit_state = 1;
    return false;
  }
  return apply(subject, target, *user, cond, nullptr);
}

bool condition_t::apply(act::subject_t& subject, target_t& affected, target_t& source,
                        const condition_view_t& condition, act::subject_t* reflection) {
  // 1. The attacked cue.
  const bool cues = subject.record && (subject.record.at<std::uint8_t>(70) & 0x20) != 0;
  // The cue is queued before the condition is added, so it is spoken even when add_condition then
  // returns false.
  if ((record.flags81() & 0x10) != 0 && (condition.rule_flags() & 0x08) != 0 && (record.flags(77) & 0x20) == 0 &&
      cues && (order->flags & 0x1) != 0)
    subject.speak_lines.push_back(attacked_cue);
  // 2. The kind of the affected unit; a boss row for an enemy on a special floor.
  int kind = kind_of(affected.unit());
  // The owner may be null, in which case the kind stays as it was. Raising 1 to 2 makes an
  // ordinary enemy use the boss length.
  const system_t* battle = affected.unit().owner();
  if ((condition.kind_flags() & 0x02) != 0 && kind == 1 && battle != nullptr && battle->floor &&
      battle->floor->maze_kind == 3)
    kind = 2;
  // 3. The length with its spread.
  condition_use_t use;
  use.list_mode = true;
  use.variant = record.param(4);
  // The kind indexes the parameters directly: 0 reads param1, 1 reads param2 and 2 reads param3,
  // so kind_of must stay within 0 to 2.
  use.length = spread_length(record.param(1 + kind), record.fparam(2));
  // 4. The source's passive-111 bonus for this record.
  unit::unit_t& source_unit = source.unit();
  // Called for its side effect: length_bonus is handed use.bonus to fill, and the result of
  // any_passive is dropped. It must run before use is passed on below.
  if (source_unit.has_passive(111)) source_unit.any_passive(111, length_bonus(record.id(), use.bonus));
  // 5. The line of a held object.
  const auto line_id = static_cast<std::int32_t>(std::isnan(record.fparam(3)) ? 0.0f : record.fparam(3));
  // Retaliation passes a null context, so it never gets this line. A NaN fparam3 has already
  // become 0 and also means no line.
  if (context != nullptr && line_id != 0 && context->object_id != 0) {
    bt_message_t line(line_id);
    line.fill_unit(affected.unit());
    // An object on the floor by its own name; an item used from the belongings by its record's.
    if (const auto held = context->holder.lock())
      line.fill_object(*held);
    else
      fill_id_name(line, context->object_id);
    use.before = line.to_string().str();
  }
  // 6.
  if (reflection != nullptr) report_reflection(*reflection, source_unit);
  // 7.
  const bool added = logic::add_condition(*order, subject, source, affected, condition, use);
  // 8. A bound source waits before it acts again, whether or not the target took the condition anew.
  if (condition.id() == bound_condition && dynamic_cast<unit::npc_unit_t*>(&source_unit) != nullptr)
    ai_of(source_unit).countdown = bt_config_int(bound_timer_config, 12);
  return added;
}

void condition_t::report_reflection(act::subject_t& subject, const unit::unit_t& unit,
                                    const std::function<void()>& on_hold) {
  // Set ahead of the once-per-use test, so later reflections by the same unit still mark their
  // subject although no second line is shown.
  subject.reflected = true;
  // The insertion doubles as the test: emplace fails when the unit's id is already in the order's
  // cells. The callback still runs then, so whatever the caller attached to it is not lost.
  if (!order->cells.emplace(unit.id(), unit.area()).second) {
    if (on_hold) on_hold();
    return;
  }
  const bool named = !bt_text(1, record.id()).empty();
  bt_message_t line(named ? turned_back_named : turned_back_plain);
  if (named) line.fill_skill(record.id());
  const std::string text = line.fill_unit(unit).to_string().str();
  if (on_hold) {
    // The text is pushed before the callback runs, so anything the callback adds to the order
    // follows the line.
    order->push_show_log4_copy(text);
    on_hold();
  } else {
    order->push_show_log3_copy(text);
  }
}

// The condition row a retaliating unit puts on its hitter.
bool retaliation_condition(act::action_t& order, target_t& retaliating, target_t& hitter, const effect_record_t& row,
                           bool hit, const std::function<void()>& on_hold) {
  // The retaliating unit takes the user's place, so near and far, passive 100 and the source of
  // the condition all refer to it, while the hitter is the target.
  condition_t effect(order, retaliating, nullptr, row, effect_record_t());
  act::subject_t& subject = effect.subject_of(hitter.unit());
  return effect.take_hold(subject, subject.hit, hitter, hit, on_hold);
}

// --- inflict_t -----------------------------------------------------------------------------------

void inflict_t::fill_block(const data::passive_record_t& row) {
  // Must run before takes_hold for each row, since rate reads its chances from this copy and not
  // from the row. A skipped call would leave the previous row's chances in force.
  std::memcpy(passive_block.data(), row.data() + 16, 28);
}

// The floats start 16 bytes into the block, which is byte 32 of the row. Index 2 ends exactly at
// the block's 28 bytes, so only 0 to 2 are valid.
float inflict_t::block_value(int index) const {
  float value = 0.0f;
  std::memcpy(&value, passive_block.data() + 16 + 4 * static_cast<std::size_t>(index), sizeof value);
  return value;
}

// The condition argument is ignored because the chance belongs to the passive row last copied. A
// boss target, kind 2, reads bytes 40 to 43 of that row.
std::int32_t inflict_t::rate(target_t& target, std::int32_t /*condition*/) {
  const double p = block_value(kind_of(target.unit()));
  if (p >= 100.0) return 1;
  return roll_rate(target.unit(), p);
}

std::vector<counted_passive_t> inflict_t::attacker_rows() const {
  // Without an attack record, a context or an item record, or with an item of another kind, the
  // user's own passive-2 rows are used.
  if (attack_record && context != nullptr && context->item.record()) {
    const std::int32_t kind = context->item.record().at<std::int32_t>(12);
    if (kind == 6 || kind == 7) {
      // The item's counts, the whole stack, one entry a row in the order of the passive table.
      data::passive_counts_t counts;
      data::item_passive_counts(counts, context->item, 2, 0, true);
      std::vector<counted_passive_t> rows;
      rows.reserve(counts.size());
      for (const auto& [row, count] : counts) rows.push_back({data::passive_record_t(row), count});
      return rows;
    }
  }
  return passive_source_t(user->unit()).entries(2);
}

bool inflict_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  // A hit state of 0 or 1 adds nothing, so this effect relies on the attack having already set the
  // subject's state.
  if (subject.hit <= 1 || !alive(unit) || out_of_reach(unit) || has_source_record(context)) return false;
  bool added = false;
  for (const counted_passive_t& entry : attacker_rows()) {
    fill_block(entry.row);
    const condition_view_t cond = condition_row(passive_key(entry.row, 0));
    if (!cond.record || !can_take_hold(target, cond)) continue;
    // A reflected condition is simply dropped here; it does not go back to the user as
    // condition_t's does.
    if ((cond.rule_flags() & 0x08) != 0 && reflected(target)) continue;
    // A count of 3 gives up to three tries, and a refused add also uses one up. The first success
    // ends this row only, and the next row is still tried.
    for (unsigned i = 0; i < entry.count; ++i) {
      if (!takes_hold(target, cond, false)) continue;
      condition_use_t use;
      use.bonus = passive_key(entry.row, 1);
      use.list_mode = true;
      if (add_condition(subject, target, cond, use)) {
        added = true;
        break;
      }
    }
  }
  // The rebuild is requested once after all rows, and only when the record's param0 asks for it.
  if (added && record.param(0) != 0) target.rebuild_passives = true;
  return added;
}

bool inflict_t::global_before_compute(target_list& /*targets*/) {
  unit::unit_t& acting = user->unit();
  // Having nothing to add still returns true, as does every other path through this step.
  if (!acting.has_passive(62)) return true;
  // Each row once, however many pieces carry it.
  for (const counted_passive_t& entry : passive_source_t(acting).entries(62)) {
    const data::passive_record_t& row = entry.row;
    const condition_view_t cond = condition_row(passive_key(row, 0));
    if (!cond.record) continue;
    fill_block(row);
    // The user is its own target here, so the chance is read by the user's kind. The count is not
    // used: each row gets a single try.
    if (!can_take_hold(*user, cond) || !takes_hold(*user, cond, false)) continue;
    if (add_condition(subject_of(acting), *user, cond, {})) user->rebuild_passives = true;
  }
  return true;
}

// --- greed_t, copy_conditions_t, balloon_t ------------------------------------------------------

bool greed_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  // The target's own passive 78 is what opens it to this effect; the user's passives are not
  // looked at.
  if (subject.hit <= 1 || !alive(unit) || out_of_reach(unit) || has_source_record(context) || !unit.has_passive(78))
    return false;
  std::vector<condition_view_t> candidates;
  for (int i = 1; i <= 3; ++i) {
    const condition_view_t cond = condition_row(record.param(i));
    // Parameters without a matching row are left out, so fewer than three candidates, or none, may
    // reach the shuffle.
    if (cond.record) candidates.push_back(cond);
  }
  Xorshift::xorshift_t<32>::shuffle_in(stream_word(dungeon_stream::length), candidates.begin(), candidates.end());
  for (const condition_view_t& cond : candidates) {
    condition_use_t use;
    use.length = record.param(0);
    use.list_mode = true;
    // Neither can_take_hold nor takes_hold is asked first; the result of add_condition alone
    // decides whether the next candidate is tried.
    if (add_condition(subject, target, cond, use)) {
      target.rebuild_passives = true;
      return true;
    }
  }
  return false;
}

bool copy_conditions_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  unit::unit_t& acting = user->unit();
  // The address comparison stops a unit from copying its own conditions onto itself.
  if (subject.hit <= 1 || !alive(unit) || out_of_reach(unit) || has_source_record(context) || &unit == &acting)
    return false;
  const bool same = same_side(unit, acting);
  // Exactly one of the two flags is true: the first for a target on the user's side, the second
  // for one on the other side.
  const unit::copy_result_t copied = unit.copy_conditions_from(acting, same, !same);
  if (!copied.copied.empty()) unit.invalidate();
  for (const std::int32_t id : copied.copied) {
    const condition_view_t cond = condition_row(id);
    // Shown with the state from before the copy. A copied id without a row stays on the unit but
    // is not presented.
    if (cond.record) present_condition_change(subject, *order, target, cond, copied.before, true);
  }
  // Reaching this point counts as success even when nothing was copied.
  return true;
}

bool balloon_t::compute(act::subject_t& /*subject*/, target_t& target) {
  // Neither the hit state nor the target's HP is consulted, so the icons are shown for whichever
  // target the step is run on.
  push_condition_marker(*order, target);
  if (record.param(0) != 0) push_condition_marker(*order, *user);
  return true;
}

// --- refresh_t -----------------------------------------------------------------------------------

bool refresh_t::compute(act::subject_t& subject, target_t& target) {
  // With a side parameter set the cure belongs to global_after_compute; running it here too would
  // cure the targets without their markers.
  if (record.param(1) != 0 || record.param(2) != 0 || subject.hit < 2) return false;
  if (!alive(target.unit()) || out_of_reach(target.unit())) return false;
  // The result is ignored, so a target with nothing to cure still makes the effect succeed.
  cure(target, false);
  return true;
}

bool refresh_t::cure(target_t& target, bool with_marker) {
  unit::unit_t& unit = target.unit();
  // Taken before the removal, because apply_stat_changes needs the ids from both sides of the
  // change.
  const std::vector<std::int32_t> before = unit.condition_ids();
  const std::int32_t id = record.param(0);
  // The any key removes only curable rows, while a named id is removed without looking at the
  // curable bit.
  const bool removed = id == any_key ? remove_curable(unit) : unit.remove_condition(id).removed;
  if (!removed) return false;
  target.rebuild_passives = true;
  apply_stat_changes(*order, unit, before, unit.condition_ids(), {}, false, 0);
  if (with_marker) push_condition_marker(*order, target);
  return true;
}

void refresh_t::global_after_compute(target_list& targets, std::int32_t /*eligible*/) {
  const bool own_side = record.param(1) != 0;
  const bool other_side = record.param(2) != 0;
  if (!own_side && !other_side) return;
  if (system == nullptr) return;
  unit::unit_t& acting = user->unit();
  // The shared pointers are copied first, so the cures below neither walk the system's map nor
  // depend on it to keep a unit alive.
  std::vector<std::shared_ptr<unit::unit_t>> units;
  for (const auto& [id, unit] : system->units) {
    if (unit) units.push_back(unit);
  }
  for (const auto& unit : units) {
    if (!alive(*unit) || out_of_reach(*unit)) continue;
    // With both parameters set every side qualifies; with one, the unit's side relative to the
    // user picks which flag decides.
    const bool qualifies = (own_side && other_side) || (same_side(*unit, acting) ? own_side : other_side);
    if (!qualifies || !has_something_to_cure(*unit, record)) continue;
    // An existing target record is reused so that the unit does not end up with two records in the
    // same use.
    const auto found =
        std::find_if(targets.begin(), targets.end(), [&unit](const target_t* t) { return &t->unit() == unit.get(); });
    target_t* target = found != targets.end() ? *found : nullptr;
    if (target == nullptr) {
      // added_ owns the new record while the list holds only a raw pointer, so this effect must
      // outlive the list's use of it. Growth of the vector moves the owners, not the records.
      added_.push_back(target_t::make_for(unit));
      target = added_.back().get();
      targets.push_back(target);
    }
    cure(*target, true);
  }
}

// --- bad_condition_t, hug_condition_t -----------------------------------------------------------

void bad_condition_t::global_after_compute(target_list& targets, std::int32_t /*eligible*/) {
  // The user is walked ahead of the targets, so a condition counted on the user is followed up as
  // well.
  std::vector<target_t*> walk{user};
  walk.insert(walk.end(), targets.begin(), targets.end());
  for (target_t* target : walk) {
    unit::unit_t& unit = target->unit();
    if (target->counted_condition == 0 || !unit.has_passive(114)) continue;
    act::subject_t& subject = subject_of(unit);
    std::string line = bt_message_t(target->counted <= 1 ? further_condition_one : further_condition_more)
                           .fill_unit(unit)
                           .fill_str(bt_text(1, target->counted_condition).view())
                           .to_string()
                           .str();
    // The line goes with the first condition that takes hold.
    bool added = false;
    unit.any_passive(114, try_condition(
                              [&](const data::condition_record_t& row, std::int32_t strength) {
                                condition_use_t use;
                                use.variant = strength;
                                use.before = line;
                                use.list_mode = true;
                                // A refused condition leaves the line in place for the next one;
                                // clearing it after a success keeps later conditions from
                                // repeating it.
                                if (!add_condition(subject, *target, {row}, use)) return false;
                                line.clear();
                                return true;
                              },
                              added, nullptr));
    // One marker after all rows covers every condition added to this target.
    if (added) push_condition_marker(*order, *target);
  }
}

void hug_condition_t::global_after_compute(target_list& /*targets*/, std::int32_t /*eligible*/) {
  unit::unit_t& acting = user->unit();
  // Both are needed: the user must be marked as holding, and must carry passive 120.
  if (!user->holding || !acting.has_passive(120)) return;
  act::subject_t& subject = subject_of(acting);
  // A condition that takes hold marks a user the use had not hit as hit.
  bool added = false;
  acting.any_passive(120, try_condition(
                              [&](const data::condition_record_t& row, std::int32_t strength) {
                                condition_use_t use;
                                use.variant = strength;
                                use.list_mode = true;
                                return add_condition(subject, *user, {row}, use);
                              },
                              added, &subject.hit));
  if (added) push_condition_marker(*order, *user);
}

// --- AI checks -----------------------------------------------------------------------------------

check_result check_condition(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record) {
  const std::int32_t id = record.param(0);
  // A condition the candidate already has is no gain, even though a new use might have changed its
  // length.
  if (candidate.record_flag_2() || candidate.has_condition(id)) return check_result::no_gain;
  const condition_view_t cond = condition_row(id);
  // Resistance is examined only for a candidate on the acting unit's side. For the other side, or
  // a missing row, the answer is to use it.
  if (!same_side(acting, candidate) || !cond.record) return check_result::use;
  const bool covered_by_any = (cond.rule_flags() & 0x80) != 0;
  const int kind = kind_of(candidate);
  // Only full resistance counts as immune: a value of 0.9 for the candidate's kind still allows
  // the use, while 1.0 rules it out.
  const bool immune = candidate.any_passive(3, [&](const data::passive_record_t& row) {
    const std::int32_t key0 = passive_key(row, 0);
    // An any row covers this condition only when the condition's own rule bit 0x80 allows it; a
    // row naming the id needs no such bit.
    return (key0 == id || (covered_by_any && key0 == any_key)) && passive_value(row, kind) >= 1.0f;
  });
  return immune ? check_result::no_gain : check_result::use;
}

check_result check_refresh(unit::unit_t& /*acting*/, unit::unit_t& candidate, const effect_record_t& record) {
  // Cures aimed at a side are rejected here because they act after the targets, so a single
  // candidate says nothing about their worth.
  if (record.param(1) != 0 || record.param(2) != 0 || candidate.record_flag_2()) return check_result::no_gain;
  return has_something_to_cure(candidate, record) ? check_result::use : check_result::no_gain;
}

check_result check_copy_conditions(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& /*record*/) {
  const bool same = same_side(acting, candidate);
  // The two flags are passed in the same order as in copy_conditions_t::compute; they must stay
  // matched, or the check would judge by different conditions than the effect copies.
  return candidate.lacks_conditions_of(acting, same, !same) ? check_result::use : check_result::no_gain;
}

}  // namespace sorvane::battle::logic
