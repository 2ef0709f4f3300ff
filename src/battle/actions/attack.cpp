// The basic attack's hit test, its step before the targets, its per-target step up to the
// application of the damage, and the AI's check of an attack.
#include "battle/actions/attack.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "battle/act/action.h"
#include "battle/actions/condition_effects.h"
#include "battle/logic/attack_miss.h"
#include "battle/logic/context.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/skill_links.h"
#include "battle/text/bt_message.h"
#include "battle/unit/npc_unit.h"
#include "data/items/item_lists.h"
#include "data/state/containers.h"
#include "data/stats/unit_stats.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t item_sure_kill_message = 238;
constexpr std::int32_t hug_condition = 0x24000002;

// Guards the ai_of calls in this file, so the counters behind it are read and written only for
// units that really are npc_unit_t.
bool is_npc(const unit::unit_t& unit) { return dynamic_cast<const unit::npc_unit_t*>(&unit) != nullptr; }

// Takes the larger of the x and z offsets, so a diagonal neighbour is at distance 1: (3, 5) and
// (4, 6) give 1, and two units on the same cell give 0.
int chebyshev(const unit::unit_t& a, const unit::unit_t& b) {
  return std::max(std::abs(a.x - b.x), std::abs(a.z - b.z));
}

// The shown effect of the first row of the kind whose int at byte 32 is set and whose equipment
// test passes: {effect id, delay}.
struct shown_effect_t {
  std::int32_t id = 0;
  double delay = 0.0;
};
// Writes out only when a row passes, so a failed search leaves an earlier result in it untouched.
// A row without an effect id is skipped before its equipment is tested, and a NaN delay becomes 0.
bool first_shown_effect(unit::unit_t& user, std::int32_t kind, shown_effect_t& out) {
  const std::array<std::int32_t, 3> worn = data::equipment_of(data::belongings().peek(), user.base_record_id());
  for (const data::passive_record_t& row : user.find_passives(kind)) {
    const std::int32_t id = row.at<std::int32_t>(32);
    if (id == 0) continue;
    if (!data::signs_match(worn, {passive_key(row, 0), passive_key(row, 1), passive_key(row, 2)})) continue;
    const double delay = passive_value(row, 1);
    out = {id, std::isnan(delay) ? 0.0 : delay};
    return true;
  }
  return false;
}

}  // namespace

bool attack_t::has_source_record() const { return context != nullptr && static_cast<bool>(context->source_record); }

bool attack_t::misses(target_t& target) { return attack_misses(target, record, has_source_record(), target.dodge); }

bool attack_t::is_hit(target_t& target) {
  // The kept number answers "missed", so 1 is a miss and the return turns it round. A dodge mark
  // gives 1 without the miss test; nullopt means that the marks decide nothing.
  const std::int32_t missed = hit_memo(
      target.unit(),
      [&target]() -> std::optional<std::int32_t> {
        if (target.dodge.first || target.dodge.second) return 1;
        return std::nullopt;
      },
      [this, &target] { return misses(target) ? 1 : 0; });
  return missed == 0;
}

bool attack_t::global_before_compute(target_list& /*targets*/) {
  if (attack_record) return true;
  unit::unit_t& unit = user->unit();
  if (!unit.has_passive(58) && !unit.has_passive(59)) return true;
  shown_effect_t found;
  // Both kinds are searched into the same variable, so a passing row of 59 replaces one of 58 and
  // at most one effect is pushed per use.
  const bool from58 = first_shown_effect(unit, 58, found);
  const bool from59 = first_shown_effect(unit, 59, found);
  if (from58 || from59) order->push_singly_at(found.id, {unit.id(), unit.area()}, found.delay);
  return true;
}

attack_value_t attack_t::value_of(target_t& attacker, passive_source_t& passives, target_t& target,
                                  act::subject_t* subject, bool* lethal_out, bool reflected, double target_hp) {
  attack_inputs_t in;
  in.reduced_rate = (order->flags & 0x4) != 0;
  in.user = &attacker;
  in.passives = &passives;
  in.target = &target;
  in.record = record;
  in.attack_record = attack_record;
  // Without a context the item and source record keep the defaults of attack_inputs_t.
  if (context != nullptr) {
    in.item = &context->item;
    in.source_record = context->source_record;
  }
  in.basic_attack = true;
  in.subject = subject;
  in.lethal_out = lethal_out;
  in.reflected = reflected;
  in.target_hp = target_hp;
  return compute_attack_value(in);
}

bool attack_t::execute(act::subject_t& subject, target_t& target, target_list& targets) {
  unit::unit_t& target_unit = target.unit();
  // 1. A target that was not hit.
  if (subject.hit < 2 || !is_hit(target)) {
    // The marks are copied to the order before the early return, which leaves the target's HP and
    // counters untouched. A miss without marks sets neither flag.
    if (target.dodge.first) order->evade_a = true;
    if (target.dodge.second) order->evade_b = true;
    return false;
  }
  // 2. A spared unit is not attacked again.
  const data::unit_record_t target_record = target_unit.record();
  // spare() sets chain_depth to at least 1 when it holds such a unit at 1 HP, and from then on
  // other units' attacks end here. The unit's attack on itself still goes through.
  if (target_record && (target_record.at<std::uint8_t>(69) & 0x40) != 0 && &target_unit != &user->unit() &&
      is_npc(target_unit) && ai_of(target_unit).chain_depth != 0)
    return false;

  // 3.
  const double user_hp = user->capped_hp();
  // Both HP values are read before anything is applied, because apply_hit subtracts the damage
  // from the one it is handed: 30 HP and 12 damage leave 18.
  const double target_hp = target.capped_hp();
  double damage = 0.0;
  passive_source_t passives(user->unit());
  const bool turned_back = reflected(target);
  const std::uint8_t b33 = record.at<std::uint8_t>(33);

  // 4. A joint attack: the valets standing next to the target strike in place of the user.
  bool assisted = false;
  if ((b33 & 0x10) != 0) {
    for (target_t* helper : targets) {
      unit::unit_t& helper_unit = helper->unit();
      // A distance of exactly 1 is required, so a helper on the target's own cell does not count
      // either.
      if ((helper_unit.type & 0x2) == 0 || &helper_unit == &target_unit || chebyshev(helper_unit, target_unit) != 1)
        continue;
      passive_source_t helper_passives(helper_unit);
      // Helpers add up, so values of 10 and 15 make 25. They get no subject and no lethal output,
      // which leaves those to the user's own computation in step 5.
      damage += value_of(*helper, helper_passives, target, nullptr, nullptr, turned_back, target_hp).value;
      // Set even when the helper's value is 0: one neighbouring helper is enough to leave out the
      // user's own value.
      assisted = true;
    }
  }
  // 5. The user's own value.
  bool weapon_hit = false;
  if (!assisted) {
    bool lethal = false;
    const attack_value_t v = value_of(*user, passives, target, &subject, &lethal, turned_back, target_hp);
    damage = v.value;
    weapon_hit = v.weapon_hit;
    // This line is pushed ahead of apply_hit, so it precedes the damage lines pushed there. It
    // needs an item with a non-zero id to name.
    if (lethal && (b33 & 0x80) != 0 && context != nullptr && context->item.id() != 0) {
      bt_message_t line(item_sure_kill_message);
      order->push_show_log4_copy(fill_id_name(line.fill_unit(target_unit), context->item.id()).to_string().str());
    }
  }
  // 6.
  if (damage > 0.0 && is_npc(target_unit)) {
    std::int32_t& count = ai_of(target_unit).times_hit;
    // Stops at the largest int, since a further increment would overflow. The target's count also
    // rises when the damage is turned back onto the user.
    if (count != std::numeric_limits<std::int32_t>::max()) ++count;
  }
  // 7.
  hit_facts_t hit;
  hit.weapon_hit = weapon_hit;
  hit.lethal = subject.lethal;
  hit.critical = subject.hit > 2;
  hit.reduced = (order->flags & 0x4) != 0;
  hit.damage = damage;
  if (!turned_back) {
    hit.passives = &passives;
    hit.damaged_hp = target_hp;
    return apply_hit(subject, target, *user, hit);
  }
  // From here the roles are swapped: the user is the damaged unit, with its own subject and HP,
  // and the target is the hitter with its own passives. A user at 40 HP whose attack is worth 15
  // drops to 25. The reflected flag also keeps apply_hit from starting a retaliation.
  subject.reflected = true;
  passive_source_t target_passives(target_unit);
  hit.passives = &target_passives;
  hit.reflected = true;
  hit.damaged_hp = user_hp;
  return apply_hit(subject_of(user->unit()), *user, target, hit);
}

check_result attack_t::check_attack(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record) {
  if ((acting.type & 0x2) != 0 && (record.at<std::uint8_t>(34) & 0x08) == 0 && candidate.has_condition(hug_condition))
    return check_result::veto;
  // Covers both ends of a hug: the acting unit's own flag, or a hugged link that has not expired.
  const bool in_hug = acting.hug || !acting.hugged.expired();
  if (skill_ai_flag(record) && in_hug) return check_result::veto;
  return check_result::use;
}

}  // namespace sorvane::battle::logic
