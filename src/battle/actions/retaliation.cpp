// Retaliation: a damaged unit's passive-46 skills strike back at the unit that hit it. Their damage
// rows are attack values of the damaged unit on the hitter, applied at once; their condition rows
// are the condition effect tried on the hitter. The announcement lines stay hidden until the
// retaliation struck or a condition took hold.
#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/actions/attack.h"
#include "battle/actions/attack_lines.h"
#include "battle/actions/condition_effects.h"
#include "battle/actions/effect_values.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/skill_variants.h"
#include "battle/logic/stat_change.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/npc_unit.h"
#include "core/codepage.h"
#include "data/record_tables.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t retaliation_message = 218;
constexpr std::int32_t down_cue = 16;

bool is_npc(const unit::unit_t& unit) { return dynamic_cast<const unit::npc_unit_t*>(&unit) != nullptr; }

// A shown skill: display_id set and outside the motion ids 0x23000000 to 0x23FFFFFF.
bool is_shown(const effect_record_t& skill) {
  const std::uint32_t id = skill.display_id();
  return id != 0 && (id < 0x23000000u || id > 0x23FFFFFFu);
}

// An announcement line, hidden until revealed.
std::shared_ptr<bool> announce(act::action_t& order, std::int32_t message, const unit::unit_t& unit) {
  act::show_log_t<4>* line = order.push_show_log4_copy(bt_message_t(message).fill_unit(unit).to_string().str());
  // The line starts hidden, and the caller gets the same shared flag the line holds, so writing
  // false through the returned pointer later reveals it.
  line->cancel = std::make_shared<bool>(true);
  return line->cancel;
}

}  // namespace

// Runs on the attack that did the damage and uses that attack's own record to decline. For each
// passive-46 entry it queues the hidden lines first, then applies the damage rows, then tries the
// condition rows, so the announcement precedes its results in the order and only its flag changes
// afterwards.
void attack_t::retaliate(act::subject_t& /*subject*/, target_t& damaged, target_t& hitter, double damage) {
  unit::unit_t& damaged_unit = damaged.unit();
  unit::unit_t& hitter_unit = hitter.unit();
  // The negated comparison turns away a NaN damage as well as zero and negative ones.
  if (attack_record || has_source_record() || !(damage > 0.0) || (record.at<std::uint8_t>(33) & 0x02) != 0) return;
  // Only an npc hitter has a chain depth to test; at depth 1 or more it is not struck back.
  if (is_npc(hitter_unit) && ai_of(hitter_unit).chain_depth >= 1) return;
  if (!damaged_unit.has_passive(46)) return;

  for (const counted_passive_t& e : passive_source_t(damaged_unit).entries(46)) {
    const std::int32_t skill_id = passive_key(e.row, 0);
    const data::skill_record_t found = data::find_skill_record_by_id(skill_id);
    // The lookup must return exactly the id asked for. An entry that fails this is skipped and the
    // remaining entries still run.
    if (!found || found.id() != skill_id) continue;
    const effect_record_t skill(found);

    // 1. The announcement, a line naming each unit.
    std::shared_ptr<bool> first_line;
    std::shared_ptr<bool> second_line;
    const std::int32_t message = passive_key(e.row, 1);
    // With message 0 both pointers stay null, which is why every later write to a line tests its
    // pointer first.
    if (message != 0) {
      first_line = announce(*order, message, hitter_unit);
      second_line = announce(*order, message, damaged_unit);
    }
    // 2.
    const std::vector<data::skill_record_t> rows = skill_variants(skill);
    const bool shown = is_shown(skill);
    const bool named = !bt_text(1, skill_id).empty();

    // 3. The damage rows.
    bool struck = false;
    // Kept apart from struck: this is set by the mere presence of a type 2 row, struck only by a
    // row whose value was above 0.
    bool damaging_ran = false;
    act::subject_t& own = subject_of(hitter_unit);
    const bool cues_enabled = own.record && (own.record.at<std::uint8_t>(70) & 0x20) != 0;
    for (const data::skill_record_t& row_view : rows) {
      const effect_record_t row(row_view);
      if (row.type() != 2) continue;
      damaging_ran = true;
      // Read anew for each row, so a second damage row starts from what the first one left. With
      // 30 HP and rows worth 12 and 5, the rows see 30 and then 18, and the hitter ends at 13.
      const double h = hitter.capped_hp();
      passive_source_t passives(damaged_unit);
      attack_inputs_t in;
      // The roles turn round here: the damaged unit attacks with its own passives and the hitter
      // is the target.
      in.user = &damaged;
      in.passives = &passives;
      in.target = &hitter;
      in.record = row;
      in.target_hp = h;
      const double v = compute_attack_value(in).value;
      hitter.set_hp(h - v);
      present_value_change(-v, h, own, hitter);
      if (v > 0.0 && is_npc(damaged_unit)) ai_of(damaged_unit).struck_by |= hitter_unit.type;
      if (own.hp_change) {
        const std::int32_t change = own.hp_change->effective_delta();
        if (shown && named && change < 1) {
          // The lowest 32-bit integer has no positive counterpart, so it becomes the highest one;
          // a change of -12 simply gives 12.
          const std::int32_t size = change == -2147483647 - 1 ? 2147483647 : -change;
          order->push_show_log4_copy(bt_message_t(retaliation_message)
                                         .fill_unit(hitter_unit)
                                         .fill_num(size)
                                         .fill_col(string_cast_wide(damage_colour))
                                         .fill_skill(skill_id)
                                         .to_string()
                                         .str());
        } else {
          order->push_show_log4_copy(damage_line(hitter_unit, change));
        }
      }
      if (v > 0.0) {
        if (cues_enabled && hitter_unit.hp() < 1.0) own.speak_lines.push_back(down_cue);
        struck = true;
      }
    }
    // 4.
    if (struck && first_line) *first_line = false;

    // 5. The condition rows.
    const bool revealed = first_line && !*first_line;
    bool took_hold = false;
    // Lets the first line be revealed from within the condition attempt, before the loop below has
    // its result.
    const std::function<void()> on_hold = [&first_line] {
      if (first_line) *first_line = false;
    };
    for (const data::skill_record_t& row_view : rows) {
      const effect_record_t row(row_view);
      if (row.type() != 4) continue;
      // The flag passed is false only when damage rows ran and none did damage. A skill with
      // condition rows alone passes true.
      if (retaliation_condition(*order, damaged, hitter, row, struck || !damaging_ran, on_hold)) took_hold = true;
    }
    if (took_hold) {
      // A line already revealed by damage leaves the second line, which names the damaged unit, to
      // announce the condition. Without damage the first line serves and the second stays hidden.
      if (revealed && second_line) {
        *second_line = false;
      } else if (first_line) {
        *first_line = false;
      }
    }
    // 6.
    if (struck && shown)
      order->push_singly(static_cast<std::int32_t>(skill.display_id()), hitter_unit.id(), hitter_unit.area(), 0.0,
                         false);
  }
}

}  // namespace sorvane::battle::logic
