// The application of one hit of the basic attack: the damaged unit's HP (a spared unit keeps 1), its
// presentation, the skill line, the damage lines, the lines queued for the unit, reaction cues, and
// the effects the hit triggers.
#include "battle/actions/attack.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include "battle/act/action.h"
#include "battle/actions/attack_lines.h"
#include "battle/actions/effect_values.h"
#include "battle/logic/context.h"
#include "battle/logic/records.h"
#include "battle/logic/stat_change.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/npc_unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t sure_kill_message = 21;
constexpr std::int32_t critical_message = 22;
constexpr std::int32_t skill_line_message = 246;
constexpr std::int32_t plain_skill_line_message = 247;

constexpr std::int32_t attack_cue = 12;
constexpr std::int32_t low_hp_cue = 15;
constexpr std::int32_t same_side_down_cue = 16;
constexpr std::int32_t other_side_down_cue = 17;

bool is_npc(const unit::unit_t& unit) { return dynamic_cast<const unit::npc_unit_t*>(&unit) != nullptr; }
bool party_side(const unit::unit_t& unit) { return (unit.type & 0xFFu) != 0; }

std::uint8_t record_byte(const data::unit_record_t& record, std::size_t at) {
  return record ? record.at<std::uint8_t>(at) : 0;
}

// The integer percent of hp against the maximum, cut toward zero.
double whole_percent(double hp, double maximum) { return std::trunc(hp * 100.0 / maximum); }

// Step 2: a unit whose record has bit 6 of byte 69 is spared at 1 HP by another unit's hit, and its
// id joins the battle's queue of struck units that react (the turn runs their AI at its next phase
// step). Answers false when the unit hit itself to death.
bool spare(unit::unit_t& damaged, unit::unit_t& hitter, double& new_hp) {
  if ((record_byte(damaged.record(), 69) & 0x40) == 0 || !(new_hp < 1.0)) return true;
  if (&damaged == &hitter) return false;
  new_hp = 1.0;
  system_t* battle = damaged.owner();
  if (battle != nullptr) {
    if (!battle->history) battle->history = std::make_unique<std::deque<std::int32_t>>();
    battle->history->push_back(damaged.id());
  }
  if (is_npc(damaged)) {
    // The hitter's rank plus one, at least 1 (not beyond the largest int).
    std::int32_t rank = 1;
    const std::int32_t above = is_npc(hitter) ? ai_of(hitter).chain_depth : 0;
    if (above >= 1) rank = above == std::numeric_limits<std::int32_t>::max() ? above : above + 1;
    std::int32_t& kept = ai_of(damaged).chain_depth;
    kept = kept != 0 ? std::min(kept, rank) : rank;
  }
  return true;
}

}  // namespace

bool attack_t::apply_hit(act::subject_t& subject, target_t& damaged, target_t& hitter, const hit_facts_t& hit) {
  unit::unit_t& damaged_unit = damaged.unit();
  unit::unit_t& hitter_unit = hitter.unit();
  // 1.
  damaged.total += hit.damage;
  double new_hp = hit.damaged_hp - hit.damage;
  // 2.
  if (!spare(damaged_unit, hitter_unit, new_hp)) {
    subject.down = true;
    return true;
  }
  // 3, 4.
  const double maximum = damaged.max_hp_at_start();
  damaged.set_hp(new_hp);
  // The pop-up shows the whole damage, but only a unit really left below 1 HP is down: a spared unit
  // stands at 1 HP and is not settled as defeated.
  const bool was_down = subject.down;
  present_value_change(hit.lethal, -hit.damage, hit.damaged_hp, 0, subject, damaged);
  subject.down = was_down || damaged_unit.hp() < 1.0;
  // 5.
  if (hit.damage > 0.0 && is_npc(damaged_unit)) ai_of(damaged_unit).struck_by |= hitter_unit.type;

  // 6. The skill line, once per unit in a use of reduced rates.
  if (hit.reduced && order->cells.emplace(damaged_unit.id(), damaged_unit.area()).second) {
    const bool named = !bt_text(1, record.id()).empty();
    bt_message_t line(named ? skill_line_message : plain_skill_line_message);
    if (named) line.fill_skill(record.id());
    order->push_show_log3_copy(line.fill_unit(hitter_unit).to_string().str());
  }

  // 7. Damage lines.
  if (subject.hp_change) {
    const std::int32_t shown = subject.hp_change->effective_delta();
    const bool both_quiet =
        (record_byte(damaged_unit.record(), 70) & 0x02) != 0 && (record_byte(hitter_unit.record(), 70) & 0x02) != 0;
    if (!both_quiet) {
      if (hit.lethal || hit.critical) {
        const std::int32_t first = hit.lethal ? sure_kill_message : critical_message;
        order->push_show_log4_copy(bt_message_t(first).fill_unit(damaged_unit).to_string().str());
      }
      auto flag = std::make_shared<bool>(false);
      order->push_show_log4_copy(damage_line(damaged_unit, shown))->cancel = flag;
      if (damaged.last_damage_line) *damaged.last_damage_line = true;
      damaged.last_damage_line = std::move(flag);
    }
  }

  // 8. Lines queued for the unit.
  for (const std::string& text : damaged.log_lines) order->push_show_log4_copy(text);
  damaged.log_lines.clear();

  // 9. Reaction cues.
  const bool cues_enabled = (record_byte(subject.record, 70) & 0x20) != 0;
  if (hit.damage > 0.0 && cues_enabled && (record.flags(77) & 0x20) == 0) {
    if (!has_source_record() && (order->flags & 0x1) != 0) subject.speak_lines.push_back(attack_cue);
    if (damaged_unit.hp() < 1.0) {
      subject.speak_lines.push_back(party_side(damaged_unit) == party_side(hitter_unit) ? same_side_down_cue
                                                                                        : other_side_down_cue);
    } else if (maximum > 0.0 && whole_percent(new_hp, maximum) <= 20.0 &&
               whole_percent(hit.damaged_hp, maximum) > 20.0) {
      subject.speak_lines.push_back(low_hp_cue);
    }
  }

  // 10 to 12. The effects the hit triggers.
  release_on_hit(*order, damaged_unit, damaged, 0, params);
  if ((record.at<std::uint8_t>(33) & 0x10) == 0) {
    drain_tp(subject, damaged, hit);
    if (!hit.reflected && (record.at<std::uint8_t>(32) & 0x01) != 0) retaliate(subject, damaged, hitter, hit.damage);
    drain_hp(damaged, hit);
  }
  if (hit.damage > 0.0) {
    note_transform(damaged);
    note_split(damaged);
    note_call(damaged);
  }
  return true;
}

}  // namespace sorvane::battle::logic
