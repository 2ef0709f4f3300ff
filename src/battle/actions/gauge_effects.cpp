// The gauge effects and the AI check of a restoring use.
#include "battle/actions/gauge_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "battle/act/action.h"
#include "battle/actions/attack_lines.h"
#include "battle/actions/effect_values.h"
#include "battle/logic/attack_value.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/stat_change.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/party_queries.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "data/bt_config.h"
#include "data/state/game_variables.h"

namespace sorvane::battle::logic {
namespace {

constexpr int damage_text = 23;
constexpr int recovery_text = 26;
constexpr int mp_loss_text = 29;
constexpr int mp_gain_text = 30;
constexpr int tp_loss_text = 19;
constexpr int tp_gain_text = 18;
constexpr std::int32_t attacked_cue = 12;
constexpr std::int32_t low_hp_cue = 15;
constexpr std::int32_t same_side_down_cue = 16;
constexpr std::int32_t other_side_down_cue = 17;
constexpr std::int32_t tp_low_cue = 33;
constexpr std::int32_t tp_empty_cue = 34;
constexpr std::int32_t healed_cue = 37;

bool same_side(const unit::unit_t& a, const unit::unit_t& b) { return (ally_flags(a) == 0) == (ally_flags(b) == 0); }
// A null record counts as within reach.
bool out_of_reach(const unit::unit_t& unit) {
  const data::unit_record_t record = unit.record();
  return record && (record.at<std::uint8_t>(70) & 0x02) != 0;
}
bool affectable(const act::subject_t& subject, const unit::unit_t& unit) {
  return subject.hit > 1 && unit.hp() >= 1.0 && !out_of_reach(unit);
}
// A unit that speaks its reactions: its presentation record has bit 5 of byte 70.
bool speaks(const act::subject_t& subject) {
  return subject.record && (subject.record.at<std::uint8_t>(70) & 0x20) != 0;
}
// A repair's cues also need the attack cue bit of the order's mode.
bool cues_enabled(const act::subject_t& subject, const act::action_t& order) {
  return speaks(subject) && (order.flags & 0x1) != 0;
}
// Widened to 64 bits first, since the absolute value of -2147483648 does not fit 32 bits; it comes
// out as 2147483647.
std::int32_t size_of_change(std::int32_t change) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(static_cast<std::int64_t>(change)), 2147483647));
}
// The integer percent of the value over the maximum, cut toward zero.
std::int64_t percent(double value, double maximum) {
  const double p = std::trunc(value * 100.0 / maximum);
  // 0 over 0 gives NaN, which counts as 0 percent. The clamp keeps the conversion to an integer
  // defined when a zero maximum yields an infinity.
  if (std::isnan(p)) return 0;
  return static_cast<std::int64_t>(std::clamp(p, -1e15, 1e15));
}
std::int64_t whole(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::trunc(value), -1e15, 1e15));
}

// The lines of what the subject shows: its value pop-up (texts 23 and 26) and, with gauges, its MP
// (29, 30) and TP (19, 18) changes; a gauge line also for a zero change of the gauge the effect names.
void push_value_lines(act::action_t& order, const act::subject_t& subject, const unit::unit_t& unit, std::int32_t gauge,
                      bool gauges) {
  // Reads the changes already recorded on the subject, so it has to run after
  // present_value_change. A zero change takes the recovery or gain text.
  if (subject.hp_change) {
    const std::int32_t e = subject.hp_change->effective_delta();
    order.push_show_log4_copy(number_line(e < 0 ? damage_text : recovery_text, unit, size_of_change(e)));
  }
  if (!gauges) return;
  if (subject.mp_change) {
    const std::int32_t e = subject.mp_change->effective_delta();
    if (e != 0 || gauge == value_kind::mp)
      order.push_show_log4_copy(number_line(e < 0 ? mp_loss_text : mp_gain_text, unit, size_of_change(e)));
  }
  if (subject.tp_change) {
    const std::int32_t e = subject.tp_change->effective_delta();
    if (e != 0 || gauge == value_kind::tp)
      order.push_show_log4_copy(number_line(e < 0 ? tp_loss_text : tp_gain_text, unit, size_of_change(e)));
  }
}

// The last passive-115 entry that matches the record: (value 0, value 1), or none.
bool last_passive115(unit::unit_t& unit, const effect_record_t& record, double& p, double& q) {
  const std::int32_t kind = record.param(1);
  bool found = false;
  for (const data::passive_record_t& row : unit.find_passives(115)) {
    const std::int32_t key0 = passive_key(row, 0);
    const bool flagged = passive_key(row, 2) != 1 || (record.flags81() & 0x04) != 0;
    // Key 0 of 1, 2 or 3 stands for value kind 2, 3 or 4. A key 2 of 1 further limits the row to
    // records with bit 0x04 of flags81. Later matches overwrite earlier ones instead of adding up,
    // and without a match p and q keep the caller's values.
    const bool matches = (key0 == 1 && kind == 2) || (key0 == 2 && kind == 3) || (key0 == 3 && kind == 4);
    if (flagged && matches) {
      p = passive_value(row, 0);
      q = passive_value(row, 1);
      found = true;
    }
  }
  return found;
}

}  // namespace

// Works out an amount m, lets passive 45 of the target scale it, writes the new value n, then
// records the change, the log lines and the cues in that order. Once the target is affectable it
// answers true, even if the setter had no such gauge to set.
bool repair_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  unit::unit_t& acting = user->unit();
  if (!affectable(subject, unit)) return false;
  const std::int32_t gauge = record.param(0);
  // 2. The amount.
  bool absolute = record.param(1) == value_kind::maximum;
  double m = 0.0;
  if (absolute) {
    m = resource_maximum(target, value_kind::maximum, gauge, 0.0);
  } else {
    const double v = target_value(*user, target, record.param(1));
    // With a value of 120, fparam0 0.5, fparam1 10 and fparam2 1.5, m is (60 + 10) x 1.5 = 105.
    m = (record.fparam(0) * v + record.fparam(1)) * record.fparam(2);
    double p = 0.0;
    double q = 0.0;
    // Only a positive amount is boosted. For m 105, p 5 and q 0.2 the result is 21 + 5 + 105 =
    // 131.
    if (m > 0.0 && acting.has_passive(115) && last_passive115(acting, record, p, q)) m = q * m + p + m;
  }
  if (m < 1.0) m = 1.0;  // a NaN stays NaN
  // 3. Passive 45 turns a heal of HP.
  if (gauge == value_kind::hp && unit.has_passive(45)) {
    double s = 0.0;
    unit.any_passive(45, [&s](const data::passive_record_t& row) {
      // Answering false for each row keeps any row from counting as found, so the factors of all
      // of them are summed.
      s += passive_value(row, 0);
      return false;
    });
    // A sum of 0 leaves the heal as it was. Otherwise m becomes a plain change, no longer the
    // maximum to reach, so absolute is dropped: a factor of -1 turns 105 into a loss of 105. The
    // minimum of 1 is not applied again, so a factor of 0.5 on 1 is later cut to 0.
    if (s != 0.0) {
      m = s * m;
      absolute = false;
    }
  }
  if (!absolute) m = std::trunc(m);
  // 4. The new value.
  const double u = target_value(*user, target, gauge);
  // The lower bound is 0 for a change: u 30 with m -50 gives 0, not -20. For a full restore it is
  // the maximum, and u + m may exceed that; for HP the capped setter below cuts it back.
  const double n = std::max(absolute ? m : 0.0, u + m);
  if (gauge == value_kind::hp && n > u) {
    // A heal goes through the raising form of the setter, which keeps HP under the stored maximum.
    unit.set_hp_capped(n, true, target.max_hp_at_start());
  } else {
    // Takes lowered or unchanged HP and all other gauges.
    set_target_value(gauge, n, target);
  }
  const bool is_gauge = gauge >= value_kind::hp && gauge <= value_kind::dp;
  // Subtracting 23 turns gauges 23 to 26 into the subject's kinds 0 to 3. The amount passed is m
  // itself, not the difference between n and u.
  if (is_gauge) present_value_change(false, m, u, gauge - value_kind::hp, subject, target);
  // 5.
  push_value_lines(*order, subject, unit, gauge, true);
  // 6. Reaction cues.
  if (cues_enabled(subject, *order)) {
    if (m >= 0.0) {
      const data::unit_record_t own = acting.record();
      // The thanks go only to another unit of the same side, never for healing oneself.
      if (same_side(acting, unit) && &acting != &unit && own && own.at<std::int32_t>(12) == 1)
        subject.speak_lines.push_back(healed_cue);
    } else if ((record.flags(77) & 0x20) == 0) {
      subject.speak_lines.push_back(attacked_cue);
      const double maximum = target.max_hp_at_start();
      // HP is read after the setter ran, so this sees the new value. The down cue replaces the low
      // HP cue, while the attacked cue is queued in both cases.
      if (unit.hp() < 1.0) {
        subject.speak_lines.push_back(same_side(acting, unit) ? same_side_down_cue : other_side_down_cue);
      } else if (maximum > 0.0 && percent(n, maximum) <= 20 && percent(u, maximum) > 20) {
        subject.speak_lines.push_back(low_hp_cue);
      }
    }
  }
  return true;
}

bool down_mtg_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (!affectable(subject, unit)) return false;
  const std::int32_t gauge = record.param(0);
  // Passive 68 blocks the loss of TP, asked of the user for kind 12 and of the target for kind 25.
  if (gauge == 12 && user->unit().has_passive(68)) return false;
  if (gauge == value_kind::tp && unit.has_passive(68)) return false;
  const double amount = record.fparam(0);
  const double u = target_value(*user, target, gauge);
  // Not held at 0 here, so a negative value can reach the setter and the cue test below.
  const double n = u - amount;
  set_target_value(gauge, n, target);
  if (gauge >= value_kind::hp && gauge <= value_kind::dp)
    present_value_change(false, -amount, u, gauge - value_kind::hp, subject, target);
  // With gauges off only an HP change gets a line; a TP loss shows through its cues.
  push_value_lines(*order, subject, unit, gauge, false);
  if (gauge == value_kind::tp && speaks(subject)) {
    const std::int64_t before = whole(u);
    const std::int64_t after = whole(n);
    // Falling from 5 to -3 gives the empty cue, from 25 to 17 or from 12 to 9 the low one, and
    // from 17 to 12 none, as no limit is crossed.
    if (after <= 0 && before >= 1) {
      subject.speak_lines.push_back(tp_empty_cue);
    } else if ((after <= 10 && before > 10) || (after <= 20 && before > 20)) {
      subject.speak_lines.push_back(tp_low_cue);
    }
  }
  return true;
}

void add_tp_t::global_after_compute(target_list& targets, std::int32_t /*eligible*/) {
  if (system == nullptr) return;
  const std::shared_ptr<unit::player_unit_t> hero = player(*system);
  if (!hero) return;
  // One target with a nonzero total is enough, and the change is still made just once however many
  // were hit.
  if (std::none_of(targets.begin(), targets.end(), [](const target_t* t) { return t->total != 0.0; })) return;
  const auto found = std::find_if(targets.begin(), targets.end(),
                                  [](const target_t* t) { return (ally_flags(t->unit()) & 0x1u) != 0; });
  target_t* target = found != targets.end() ? *found : nullptr;
  if (target == nullptr) {
    // The target list holds plain pointers, so added_ keeps ownership of the new record; this
    // effect must outlive the list's use of it.
    added_.push_back(target_t::make_for(hero));
    target = added_.back().get();
    targets.push_back(target);
  }
  act::subject_t& subject = subject_of(target->unit());
  const double old_value = player_tp();
  // A negative param0 drains, down to 0 at most: TP 5 with -8 gives 0, and the change presented is
  // -5.
  const double n = std::max(0.0, old_value + record.param(0));
  set_target_value(value_kind::tp, n, *target);
  present_value_change(false, n - old_value, old_value, 2, subject, *target);
  if (subject.tp_change) {
    const std::int32_t e = subject.tp_change->effective_delta();
    order->push_show_log4_copy(number_line(e < 0 ? tp_loss_text : tp_gain_text, *hero, size_of_change(e)));
  }
}

check_result check_repair(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record) {
  if (candidate.record_flag_2()) return check_result::no_gain;
  const std::int32_t kind = record.param(0);
  const bool exception = (ally_flags(acting) != 0) && (ally_flags(candidate) & 0x1u) == 0;
  // The largest double stands for "no ratio". It stays when there is no player or the kind is not
  // handled, fails the comparison with the limit below, and so ends in no_gain.
  double r = std::numeric_limits<double>::max();
  system_t* battle = acting.owner();
  const bool has_player = battle != nullptr && player(*battle) != nullptr;
  if (has_player) {
    if (kind == 10) {
      r = acting.hp() / acting.max_hp();
    } else if (kind == 23) {
      r = candidate.hp() / candidate.max_hp();
    } else if (kind == 11 || (kind == value_kind::mp && !exception)) {
      r = static_cast<double>(player_mp()) / static_cast<double>(player_max_mp());
    } else if (kind == 12 || (kind == value_kind::tp && !exception)) {
      r = static_cast<double>(player_tp()) / static_cast<double>(bt_config_int(3, 1));
    }
    // A NaN, as from a gauge of 0 over 0, counts as empty.
    if (r != std::numeric_limits<double>::max()) r = std::isnan(r) ? 0.0 : std::clamp(r, 0.0, 1.0);
  }
  if (!(r <= bt_config_double(32, 0.9))) return check_result::no_gain;
  // Passive 45 could turn the heal into a loss, so HP restores on its holder are passed over.
  if ((kind == 10 && acting.has_passive(45)) || (kind == 23 && candidate.has_passive(45))) return check_result::no_gain;
  stream64_t& stream = gauge_stream_of(acting);
  const double lo = bt_config_double(34, 0.0);
  const double hi = bt_config_double(35, 1.0);
  double p = lo;
  if (lo != hi)
    p = std::clamp(lo + (hi - lo) * std::pow(1.0 - r, bt_config_double(33, 1.5)), std::min(lo, hi), std::max(lo, hi));
  if (p >= 1.0) return check_result::use;
  // A number is drawn only for a chance strictly between 0 and 1; certain and impossible cases
  // leave the stream where it was.
  if (p > 0.0 && p > stream.uniform_double(0.0, 1.0)) return check_result::use;
  return check_result::no_gain;
}

}  // namespace sorvane::battle::logic
