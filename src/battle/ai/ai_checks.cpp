// The usefulness-check drivers and the checks of the rows without an effect class of their own.
#include "battle/ai/ai_checks.h"

#include "battle/actions/effect_record.h"
#include "battle/actions/item_loss_effects.h"
#include "battle/ai/ai_candidates.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/floor_predicates.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"
#include "data/param_table.h"
#include "data/state/containers.h"

namespace sorvane::battle::logic {
namespace {

// Answers whether an effect row is worth using on the units an action would reach. Both drivers
// hand one unit at a time to check_target_once, which tests the row's target kinds, then looks in
// the memo, and calls the check last. A driver then turns the answer into a count or a usable
// mark, and into a vetoed direction. The checks judge by the sides, the floor's alert, the
// belongings or the traps, and the usage rate also takes a random draw.
constexpr std::int32_t counted_trap_kind = 4;
constexpr std::int32_t additional_row_bit = 0x800000;

bool is_the_player(const unit::unit_t& unit) { return (ally_flags(unit) & 0x1u) != 0; }

bool floor_on_alert(const unit::unit_t& unit) {
  const system_t* battle = unit.owner();
  return battle != nullptr && battle->general.alert != nullptr;
}

// The traps lying on the floor, each once.
template <class Visit>
void for_each_trap(const unit::unit_t& unit, Visit&& visit) {
  system_t* battle = unit.owner();
  // Without a battle no trap is visited, so the callers see a floor without traps.
  if (battle == nullptr) return;
  for (const lower_index_t::entry_t& entry : battle->lowers.entries())
    if (const auto* trap = dynamic_cast<const unit::ltrap_t*>(entry.lower.get())) visit(*trap);
}

bool is_counted_trap(const unit::ltrap_t& trap) {
  const data::unit_record_t record = trap.record();
  return record && record.kind() == counted_trap_kind;
}

// The later codes of a direction: 1 after a use, 2 after a veto or no gain.
std::int32_t code_after(check_result code) { return code == check_result::use ? 1 : 2; }

}  // namespace

check_result check_target_once(unit::unit_t& acting, const ai_candidate_t& candidate, const effect_record_t& record,
                               check_memo_t& memo, const usefulness_check_t& check, std::int32_t earlier) {
  unit::unit_t* unit = candidate.unit;
  if (unit == nullptr) return check_result::skip;
  if (!data::condition_flags_match(record.target_kinds(), static_cast<std::uint8_t>(ally_flags(*unit)),
                                   static_cast<std::uint8_t>(enemy_flags(*unit))))
    return check_result::skip;
  // The memo is asked before earlier is looked at, so a unit reached from two directions keeps the
  // answer of the first one. The skips returned above are not stored.
  const auto found = memo.find(unit);
  if (found != memo.end()) return found->second;
  const check_result code = check(acting, *unit, record, earlier);
  memo.emplace(unit, code);
  return code;
}

bool check_directions(unit::unit_t& acting, std::vector<direction_entry_t>& entries, const effect_record_t& record,
                      check_memo_t& memo, const usefulness_check_t& check, veto_set_t* vetoes, bool shuffle) {
  const int facing = acting.dir;
  bool judged = false;
  for (direction_entry_t& entry : entries) {
    // The checks and the veto set read the facing from the unit itself, so it has to be turned
    // before the candidates are judged.
    acting.dir = entry.direction;
    std::vector<ai_candidate_t> shuffled;
    const std::vector<ai_candidate_t>* candidates = &entry.candidates;
    // Only the order of judging changes; entry.candidates stays as it was. The stream is copied
    // anew for each direction, so every shuffle starts from the same state.
    if (shuffle && entry.candidates.size() >= 2) {
      // A copy of the acting unit's AI stream 2: judging moves no stream on.
      stream64_t stream = ai_of(acting).streams[2];
      shuffled = entry.candidates;
      ai_shuffle(shuffled, stream);
      candidates = &shuffled;
    }
    std::int32_t earlier = 0;
    for (const ai_candidate_t& candidate : *candidates) {
      const check_result code = check_target_once(acting, candidate, record, memo, check, earlier);
      if (code == check_result::skip) continue;
      judged = true;
      if (code == check_result::use) ++entry.count;
      if (code == check_result::veto && vetoes != nullptr) vetoes->insert(acting.dir);
      // Only the first judged candidate sets the code. Answers of skip, veto, use give judged
      // true, a count of 1 and earlier staying at 2.
      if (earlier == 0) earlier = code_after(code);
    }
  }
  acting.dir = facing;
  return judged;
}

// The result tells that the target was judged, so a veto or no gain also returns true. Whether the
// target is worth it stands in slot.usable, which is set here on a use and not cleared otherwise.
bool check_single_target(unit::unit_t& acting, target_slot_t& slot, const effect_record_t& record, check_memo_t& memo,
                         const usefulness_check_t& check, veto_set_t* vetoes) {
  const check_result code = check_target_once(acting, ai_candidate_t{slot.unit}, record, memo, check, 0);
  switch (code) {
    case check_result::use:
      slot.usable = true;
      return true;
    case check_result::veto:
      if (vetoes != nullptr) vetoes->insert(acting.dir);
      return true;
    case check_result::skip:
      return false;
    default:
      return true;
  }
}

check_result check_combine(unit::unit_t& /*acting*/, unit::unit_t& /*candidate*/, const effect_record_t& /*record*/) {
  return check_result::no_gain;
}

check_result check_forget_item(unit::unit_t& /*acting*/, unit::unit_t& candidate, const effect_record_t& /*record*/) {
  if (candidate.record_flag_2() || !is_the_player(candidate)) return check_result::no_gain;
  return forget_item_marks(data::belongings().get_mutable()) > 0 ? check_result::use : check_result::no_gain;
}

check_result check_alert(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& /*record*/) {
  // Both units must stand on a kind 5 trap or neither may. The acting unit must be outside the
  // ally side, and the alert must not be running yet.
  const bool worth = stands_on_kind5_trap(acting) == stands_on_kind5_trap(candidate) && !candidate.record_flag_2() &&
                     ally_flags(acting) == 0 && !floor_on_alert(acting) && enemy_flags(candidate) == 0 &&
                     is_adjacent(acting.area(), candidate.area());
  return worth ? check_result::use : check_result::no_gain;
}

check_result check_drop_items(unit::unit_t& /*acting*/, unit::unit_t& candidate, const effect_record_t& /*record*/) {
  if (candidate.hp() < 1.0 || candidate.record_flag_2() || !is_the_player(candidate)) return check_result::no_gain;
  for (const data::item_t& item : data::belongings().peek().items) {
    if (item.empty() || !item.record()) continue;
    // Worn equipment does not count as something to drop. One loose item with a record is enough,
    // so the search ends there.
    if (item.is_equipment() && item.wearer() != 0) continue;
    return check_result::use;
  }
  return check_result::no_gain;
}

check_result check_dealert(unit::unit_t& acting, unit::unit_t& /*candidate*/, const effect_record_t& /*record*/) {
  return ally_flags(acting) != 0 && floor_on_alert(acting) ? check_result::use : check_result::no_gain;
}

check_result check_loss(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& /*record*/) {
  // The same gates as for the alert, less the comparison of the traps underfoot.
  if (candidate.record_flag_2() || ally_flags(acting) != 0 || floor_on_alert(acting) || enemy_flags(candidate) != 0)
    return check_result::no_gain;
  return is_adjacent(acting.area(), candidate.area()) ? check_result::use : check_result::no_gain;
}

check_result check_add_trap(unit::unit_t& acting, unit::unit_t& /*candidate*/, const effect_record_t& record) {
  // Traps of an ignitable kind exist and every one of them is still hidden.
  bool any = false;
  bool all_hidden = true;
  for_each_trap(acting, [&](const unit::ltrap_t& trap) {
    const data::unit_record_t kind = trap.record();
    if (!kind || (kind.at<std::uint8_t>(71) & 0x04u) == 0) return;
    any = true;
    if (!trap.ext) all_hidden = false;
  });
  // A row with parameter 0 wants hidden traps, any other row wants the opposite. With two matching
  // traps of which one has no ext, hidden_traps is false: parameter 0 gives no gain and parameter
  // 1 gives use. A floor without matching traps answers the same way.
  const bool hidden_traps = any && all_hidden;
  const bool mode_zero = (record.at<std::uint16_t>(effect_record_t::param_at) == 0);
  return hidden_traps == mode_zero ? check_result::use : check_result::no_gain;
}

check_result check_add_trap_fr(unit::unit_t& /*acting*/, unit::unit_t& /*candidate*/,
                               const effect_record_t& /*record*/) {
  return check_result::use;
}

check_result check_usage_rate(unit::unit_t& acting, unit::unit_t& /*candidate*/, const effect_record_t& record,
                              std::int32_t earlier) {
  // Later candidates of a direction repeat the first one's outcome.
  if (earlier != 0) return earlier == 1 ? check_result::use : check_result::veto;
  // The additional-row bit is taken off so that such a row shares its action's entry: 0x800012 is
  // looked up as 0x12.
  const vdl::node_t& entry = data::find_param(record.id() & ~additional_row_bit);
  const vdl::node_t* usage = entry.is_object() ? entry.find("usage-rate") : nullptr;
  // A row without a usage rate is used freely, and the stream does not move.
  if (usage == nullptr || !usage->is_object()) return check_result::use;

  // One draw for every test below, from a copy of the stream; the stream itself moves on one step.
  stream64_t& stream = gauge_stream_of(acting);
  stream64_t copy = stream;
  stream.discard(1);
  const double r = copy.next_unit();

  const double life = usage_member(*usage, "life", 0, 0.0);
  if (life > 0.0) {
    const double max_hp = acting.max_hp();
    // The divisor is at least 1, so a maximum of 0 cannot divide by zero. With life at 0.5, 30 of
    // 50 HP gives 0.6 and a veto, while 20 of 50 gives 0.4 and goes on to the other tests.
    const double ratio = acting.hp_capped(max_hp) / (max_hp < 1.0 ? 1.0 : max_hp);
    if (ratio >= life) return check_result::veto;
  }
  const double dist = usage_by_distance(*usage, "distance", acting, 1.0);

  double f = usage_by_friends(*usage, "friendly-unit", acting, 0.0);
  // A failed roll here is not a veto; the traps are still asked. A rate of 0.5 with dist 0.8
  // becomes 0.4, so a draw of 0.3 gives use and a draw of 0.6 goes on.
  if (f > 0.0) {
    f *= dist;
    if (f >= 1.0 || (f > 0.0 && f > r)) return check_result::use;
  }

  std::size_t traps = 0;
  std::size_t ignited = 0;
  for_each_trap(acting, [&](const unit::ltrap_t& trap) {
    if (!is_counted_trap(trap)) return;
    ++traps;
    if (!trap.ext) ++ignited;
  });
  double t = usage_by_count(*usage, "trap", traps, 0.0);
  if (t > 0.0) {
    t *= dist;
    if (t < 1.0 && (t <= 0.0 || t <= r)) return check_result::use;
  }

  double g = usage_by_count(*usage, "ignited-trap", ignited, 0.0);
  // The last test settles the answer, so a row that reaches it without a positive rate is vetoed.
  // A rate of 0.6 with dist 0.5 becomes 0.3 and needs a draw below 0.3; from 1.0 on the draw does
  // not matter.
  if (g <= 0.0) return check_result::veto;
  g *= dist;
  if (g >= 1.0) return check_result::use;
  if (g <= 0.0) return check_result::veto;
  return g > r ? check_result::use : check_result::veto;
}

}  // namespace sorvane::battle::logic
